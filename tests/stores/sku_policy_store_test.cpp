/*
 * Checks how the SKU policy, made of a prefix, a mode and a template, is read from and written to
 * three settings keys, and which prefixes are accepted. Loading falls back to a default for an
 * absent key and for an unknown mode, but takes a stored prefix as it is. Loading also translates
 * old placeholder names in the template without storing the result. Prefix checking needs no store
 * and is tested on its own.
 */
#include "stores/sku_policy_store.h"

#include "db/repository/repo_fixture.h"
#include "support/test_env.h"

#include <QSettings>

namespace tolvane::test {
namespace {

class SkuPolicyStoreTest : public DataDirTest {
protected:
    // The base set-up has to run before path() is used for the ini file, which keeps these tests
    // apart from the application's store.
    void SetUp() override
    {
        DataDirTest::SetUp();
        _settings = std::make_unique<QSettings>(path(QStringLiteral("sku.ini")), QSettings::IniFormat);
    }

    QSettings &settings() { return *_settings; }

private:
    std::unique_ptr<QSettings> _settings;
};

TEST_F(SkuPolicyStoreTest, EmptyStoreReadsTheDefaults)
{
    const SkuPolicy policy = load_sku_policy(settings());
    EXPECT_EQ(policy.prefix, QStringLiteral("PRT-"));
    EXPECT_EQ(policy.mode, QStringLiteral("sequence"));
    EXPECT_EQ(policy.template_text, QStringLiteral("PRT-{seq:5}"));
    EXPECT_EQ(policy, SkuPolicy {});
    EXPECT_TRUE(policy.auto_fill() && policy.sequential());
    EXPECT_FALSE(policy.uses_template());
    // Loading must not write the defaults back, so the store is still empty afterwards.
    EXPECT_TRUE(settings().allKeys().isEmpty());
}

TEST_F(SkuPolicyStoreTest, ModeReadingRules)
{
    struct Case {
        QVariant stored;
        const char *reads;
        bool auto_fill, sequential, uses_template;
    };
    // A mode has to match exactly: "Random" with a capital, " none" with a space, an empty text
    // and the number 7 all read as "sequence". The three flags follow from the mode that was read,
    // not from the stored text, and both "random" and "template" fill in automatically without
    // being sequential.
    const Case cases[] = {
        {QStringLiteral("sequence"), "sequence", true, true, false},
        {QStringLiteral("random"), "random", true, false, false},
        {QStringLiteral("none"), "none", false, false, false},
        {QStringLiteral("template"), "template", true, false, true},
        {QStringLiteral("Random"), "sequence", true, true, false},
        {QString(), "sequence", true, true, false},
        {QStringLiteral(" none"), "sequence", true, true, false},
        {7, "sequence", true, true, false},
    };
    for (const Case &c : cases) {
        settings().setValue(SKU_MODE_KEY, c.stored);
        const SkuPolicy policy = load_sku_policy(settings());
        EXPECT_EQ(policy.mode, QString::fromLatin1(c.reads)) << c.stored.toString().toStdString();
        EXPECT_EQ(policy.auto_fill(), c.auto_fill) << c.reads;
        EXPECT_EQ(policy.sequential(), c.sequential) << c.reads;
        EXPECT_EQ(policy.uses_template(), c.uses_template) << c.reads;
    }
}

TEST_F(SkuPolicyStoreTest, StoredTextsAreTakenAsTheyAre)
{
    // An empty prefix that is stored is a choice of its own and must not be mixed up with an
    // absent key, which gives "PRT-".
    settings().setValue(SKU_PREFIX_KEY, QString());
    settings().setValue(SKU_TEMPLATE_KEY, QStringLiteral("{分類代碼}-{流水號:5}"));
    const SkuPolicy policy = load_sku_policy(settings());
    EXPECT_EQ(policy.prefix, QString());  // not the default
    // Only the placeholder names are translated; the dash between them and the width ":5" stay as
    // they were.
    EXPECT_EQ(policy.template_text, QStringLiteral("{category_code}-{seq:5}"));
    // Reading never writes the migration back.
    EXPECT_EQ(settings().value(SKU_TEMPLATE_KEY).toString(), QStringLiteral("{分類代碼}-{流水號:5}"));

    settings().setValue(SKU_PREFIX_KEY, 42);  // any kind reads as text
    EXPECT_EQ(load_sku_policy(settings()).prefix, QStringLiteral("42"));
}

TEST_F(SkuPolicyStoreTest, SaveWritesTheThreeKeysAndReadsBack)
{
    // The values are given in the order prefix, mode, template, and SkuPolicy::TEMPLATE is the
    // mode text "template", not a template.
    const SkuPolicy policy {QStringLiteral("SN/"), QString(SkuPolicy::TEMPLATE), QStringLiteral("{year_month}-{seq}")};
    save_sku_policy(policy, settings());
    EXPECT_EQ(settings().value(SKU_PREFIX_KEY).toString(), QStringLiteral("SN/"));
    EXPECT_EQ(settings().value(SKU_MODE_KEY).toString(), QStringLiteral("template"));
    EXPECT_EQ(settings().value(SKU_TEMPLATE_KEY).toString(), QStringLiteral("{year_month}-{seq}"));
    EXPECT_EQ(load_sku_policy(settings()), policy);

    // The application's own store, cleared for each test by the fixture.
    EXPECT_EQ(load_sku_policy(), SkuPolicy {});
    save_sku_policy(policy);
    // Equal only if all three parts reached the application's store, as the ini file filled above
    // is not read here.
    EXPECT_EQ(load_sku_policy(), policy);
    EXPECT_EQ(QSettings().value(SKU_MODE_KEY).toString(), QStringLiteral("template"));
}

TEST(ValidatePrefix, AsciiFirstThenWhiteSpace)
{
    // The two messages also fix the order of the checks: a prefix with both faults, such as "A
    // B料", must report the non-ASCII one.
    const QString ascii = QStringLiteral("前綴只能用英數字元 —— 條碼（Code128）無法印中文。");
    const QString space = QStringLiteral("前綴不可包含空白。");
    struct Case {
        QString prefix;
        QString message;  // empty: accepted
    };
    // White space covers more than blank and tab: the control characters 0x0b, 0x0c, 0x1c and 0x1f
    // count as well. The no-break space U+00A0 is outside ASCII, so it gets the ASCII message
    // instead.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("SN/"), {}},
        {QStringLiteral("PRT-"), {}},
        {QStringLiteral("A_B.#1"), {}},
        {QStringLiteral("A B"), space},
        {QStringLiteral("A\tB"), space},
        {QStringLiteral("AB\n"), space},
        {QStringLiteral("A\x0b"), space},
        {QStringLiteral("A\x0c"), space},
        {QStringLiteral("\rA"), space},
        {QStringLiteral("A\x1c"), space},
        {QStringLiteral("A\x1f"), space},
        {QStringLiteral("料 "), ascii},
        {QStringLiteral("A B料"), ascii},
        {QStringLiteral("A\u00a0"), ascii},
        {QStringLiteral("Ａ"), ascii},
        {QString::fromUcs4(U"\U0001F4F1"), ascii},
    };
    for (const Case &c : cases) {
        // An accepted prefix throws nothing and comes back as "<no error>", which is why an empty
        // expected message is swapped for that text before comparing.
        const QString got = validation_message([&] { validate_prefix(c.prefix); });
        EXPECT_EQ(got, c.message.isEmpty() ? QStringLiteral("<no error>") : c.message) << c.prefix.toStdString();
    }
}

}  // namespace
}  // namespace tolvane::test
