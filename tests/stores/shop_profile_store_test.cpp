/*
 * Checks how the shop profile is kept as one JSON text under a single settings key. Loading never
 * fails: a missing or unusable value gives the default profile, and a usable object is read field
 * by field. Saving writes ASCII only, in a fixed layout that is compared to the byte. Most tests
 * pass in their own ini file, and the last one uses the application's store.
 */
#include "stores/shop_profile_store.h"

#include "support/test_env.h"

#include <QSettings>
#include <memory>

namespace tolvane::test {
namespace {

class ShopProfileStoreTest : public DataDirTest {
protected:
    // The base set-up comes first because path() belongs to that fixture, and the ini file is
    // placed by it.
    void SetUp() override
    {
        DataDirTest::SetUp();
        _settings = std::make_unique<QSettings>(path(QStringLiteral("shop.ini")), QSettings::IniFormat);
    }

    QSettings &settings() { return *_settings; }

private:
    std::unique_ptr<QSettings> _settings;
};

TEST_F(ShopProfileStoreTest, UnusableStoredValuesReadAsTheEmptyProfile)
{
    EXPECT_EQ(load_shop_profile(settings()), DEFAULT_SHOP_PROFILE);
    // Broken JSON is treated like valid JSON that is not an object, such as an array, a string or
    // a number. Each value replaces the one before under the same key.
    for (const QVariant &stored :
        {QVariant(QString()), QVariant(QStringLiteral("not json {")), QVariant(QStringLiteral("[1, 2]")),
            QVariant(QStringLiteral("\"text\"")), QVariant(QStringLiteral("42"))}) {
        settings().setValue(SHOP_PROFILE_KEY, stored);
        EXPECT_EQ(load_shop_profile(settings()), DEFAULT_SHOP_PROFILE) << stored.toString().toStdString();
    }
}

TEST_F(ShopProfileStoreTest, StoredObjectsReadFieldByField)
{
    // Null, false, 0, 0.0 and "" all read as an empty field, while other plain values become their
    // text, so 123 gives "123" and true gives "true". Unknown keys are ignored and absent ones
    // stay empty.
    const struct {
        const char *stored;
        ShopProfile expected;
    } cases[] = {
        {R"({"shop_name": "A"})", {.shop_name = "A"}},
        {R"({"shop_name": null, "phone": 123})", {.phone = "123"}},
        {R"({"owner": false, "tax_id": 0, "email": "", "address": 0.0, "footer_note": true})", {.footer_note = "true"}},
        {R"({"shop_name": "B", "extra": "ignored", "address": 12.5})", {.shop_name = "B", .address = "12.5"}},
    };
    for (const auto &c : cases) {
        settings().setValue(SHOP_PROFILE_KEY, QString::fromUtf8(c.stored));
        EXPECT_EQ(load_shop_profile(settings()), c.expected) << c.stored;
    }
}

TEST_F(ShopProfileStoreTest, SavedTextIsByteExactAsciiAndRoundTrips)
{
    save_shop_profile(ShopProfile {.shop_name = "ABC"}, settings());
    // Empty fields are written too, in this order and with a space after each comma and colon. A
    // change in spacing or order would fail here even though it loads the same.
    EXPECT_EQ(settings().value(SHOP_PROFILE_KEY).toString(),
        QStringLiteral(R"({"shop_name": "ABC", "owner": "", "phone": "", "address": "", "tax_id": "", "email": "", )"
                       R"("footer_note": ""})"));

    const ShopProfile full {.shop_name = QStringLiteral("店 \"A\"\\"),
        .owner = QStringLiteral("王"),
        .phone = QStringLiteral("02-1234"),
        .address = QStringLiteral("台北 😀"),
        .tax_id = QStringLiteral("12345678"),
        .email = QStringLiteral("a@b.c"),
        .footer_note = QStringLiteral("第一行\n第二行")};
    save_shop_profile(full, settings());
    const QString text = settings().value(SHOP_PROFILE_KEY).toString();
    for (const QChar ch : text)
        ASSERT_LT(ch.unicode(), 0x80) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral(R"({"shop_name": "\u5e97 \"A\"\\", "owner": "\u738b")")));
    // The emoji U+1F600 lies beyond 16 bits and is written as the surrogate pair d83d de00, which
    // loading must join again.
    EXPECT_TRUE(text.contains(QStringLiteral(R"("address": "\u53f0\u5317 \ud83d\ude00")")));
    EXPECT_TRUE(text.contains(QStringLiteral(R"("footer_note": "\u7b2c\u4e00\u884c\n\u7b2c\u4e8c\u884c"})")));
    EXPECT_EQ(load_shop_profile(settings()), full);
}

TEST_F(ShopProfileStoreTest, DefaultStoreIsTheApplicationOne)
{
    save_shop_profile(ShopProfile {.email = "x@y.z"});
    EXPECT_EQ(load_shop_profile().email, QStringLiteral("x@y.z"));
    // Reading through a separate QSettings object shows that the defaulted argument means the
    // application's store and not a private one.
    EXPECT_EQ(load_shop_profile(QSettings()).email, QStringLiteral("x@y.z"));
}

}  // namespace
}  // namespace tolvane::test
