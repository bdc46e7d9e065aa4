/*
 * Checks how SKU templates are split, rendered, renamed and validated, and the digit-string
 * arithmetic for sequence numbers. resolve() cuts a template at its first sequence placeholder
 * into a prefix, a suffix and a width, while render() gives the finished SKU for one number; both
 * run on the same cases so that they stay in step. migrate_template() turns the Chinese
 * placeholder names into the English ones, and validate_template() reports problems by throwing.
 * Sequence numbers in the digit helpers are text, so their size isn't bound to an integer type.
 */
#include "services/sku_template.h"

#include "models/errors.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Turns the exception into its message, and acceptance into an empty string, so valid and invalid
// templates fit in one table. An exception of another type passes through and fails the test.
QString validation_message(const QString &template_text)
{
    try {
        validate_template(template_text);
    } catch (const ValidationError &error) {
        return error.message();
    }
    return {};
}

// In order: supplier code, category code, category and year-month.
const SkuContext SAMPLE {QStringLiteral("SUP"), QStringLiteral("CAT"), QStringLiteral("電池"), QStringLiteral("2607")};

TEST(SkuTemplateTest, RenderAndResolve)
{
    // The resolved part lists prefix, suffix, width and whether a sequence exists. A plain {seq}
    // has width 4, and a template without one reports width 0. The width is a minimum: 12345 at
    // width 2 keeps its five digits. In "A{foo}{seq:2}B{seq:9}C" the first sequence splits the
    // text into "A" and "BC", so number 5 gives A05BC.
    const struct {
        QString template_text;
        qint64 sequence;
        QString rendered;
        ResolvedTemplate resolved;
    } cases[] = {
        {QStringLiteral("PRT-{seq}"), 1, QStringLiteral("PRT-0001"), {QStringLiteral("PRT-"), {}, 4, true}},
        {QStringLiteral("{supplier_code}-{category_code}-{seq:3}"), 7, QStringLiteral("SUP-CAT-007"),
            {QStringLiteral("SUP-CAT-"), {}, 3, true}},
        {QStringLiteral("{category}{year_month}"), 1, QStringLiteral("電池2607"),
            {QStringLiteral("電池2607"), {}, 0, false}},
        {QStringLiteral("{seq}-{year_month}"), 3, QStringLiteral("0003-2607"), {{}, QStringLiteral("-2607"), 4, true}},
        {QStringLiteral("{seq:0}"), 1, QStringLiteral("1"), {{}, {}, 0, true}},
        {QStringLiteral("{seq:12}"), 1, QStringLiteral("000000000001"), {{}, {}, 12, true}},
        {QStringLiteral("{seq:2}"), 12345, QStringLiteral("12345"), {{}, {}, 2, true}},
        // Braces that form no placeholder stay literal; the regex finds "{seq}" inside "{{seq}}".
        {QStringLiteral("{{seq}}"), 1, QStringLiteral("{0001}"), {QStringLiteral("{"), QStringLiteral("}"), 4, true}},
        {QStringLiteral("{}{a:b}{seq:}{:3}}"), 1, QStringLiteral("{}{a:b}{seq:}{:3}}"),
            {QStringLiteral("{}{a:b}{seq:}{:3}}"), {}, 0, false}},
        // Unknown names and later sequences add nothing.
        {QStringLiteral("A{foo}{seq:2}B{seq:9}C"), 5, QStringLiteral("A05BC"),
            {QStringLiteral("A"), QStringLiteral("BC"), 2, true}},
        {QStringLiteral("{流水號:5}/{供應商代碼}"), 1, QStringLiteral("00001/SUP"),
            {{}, QStringLiteral("/SUP"), 5, true}},
        // Digits of any script; names are not trimmed or case-folded.
        {QStringLiteral("{seq:\uff15}"), 1, QStringLiteral("00001"), {{}, {}, 5, true}},
        {QStringLiteral("{seq:\u0663}"), 1, QStringLiteral("001"), {{}, {}, 3, true}},
        {QStringLiteral("{seq:\u00b2}"), 1, QStringLiteral("{seq:\u00b2}"),
            {QStringLiteral("{seq:\u00b2}"), {}, 0, false}},
        {QStringLiteral("{ seq}{SEQ}"), 1, QString(), {{}, {}, 0, false}},
        {QString(), 1, QString(), {{}, {}, 0, false}},
        // A width beyond the longest SKU is capped, not allocated.
        {QStringLiteral("{seq:999999999999999999999}"), 1, QString(MAX_SKU_LENGTH - 1, u'0') + u'1',
            {{}, {}, MAX_SKU_LENGTH, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.template_text.toStdString());
        EXPECT_EQ(resolve(c.template_text, SAMPLE), c.resolved);
        EXPECT_EQ(render(c.template_text, SAMPLE, c.sequence), c.rendered);
    }
    // An empty field renders as nothing, but the literal hyphen beside it stays.
    EXPECT_EQ(render(QStringLiteral("{supplier_code}-{seq:4}"), SkuContext {}, 1), QStringLiteral("-0001"));
}

TEST(SkuTemplateTest, MigrateRewritesLegacyNamesOnly)
{
    // Only the name inside a well-formed placeholder changes. The width is kept as typed,
    // full-width digits included, while "{流水號:}" with no width and "{分類 }" with a blank are left
    // alone.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("{分類代碼}-{流水號:5}"), QStringLiteral("{category_code}-{seq:5}")},
        {QStringLiteral("{供應商代碼}{分類}{年月}"), QStringLiteral("{supplier_code}{category}{year_month}")},
        {QStringLiteral("{foo}-{流水號:\uff10\uff13}"), QStringLiteral("{foo}-{seq:\uff10\uff13}")},
        {QStringLiteral("{{流水號}} {流水號:} {分類 }"), QStringLiteral("{{seq}} {流水號:} {分類 }")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(migrate_template(c.in), c.out);
        EXPECT_EQ(migrate_template(c.out), c.out);  // idempotent
    }
}

TEST(SkuTemplateTest, Validation)
{
    // The message shows the name without its width, so {foo:3} is reported as {foo}.
    const QString unknown_foo = QStringLiteral(
        "未知的佔位符「{foo}」——可用：{supplier_code}、{category_code}、{category}、{year_month}、{seq}");
    // An unknown name takes precedence over a repeated sequence, even when it comes last. Old and
    // new names count together, so {流水號}{seq:3} holds two sequences. Text such as {a:b} forms no
    // placeholder and passes, and so does a template with no sequence.
    const struct {
        QString template_text;
        QString message;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("PRT-0001"), {}},
        {QStringLiteral("{a:b}"), {}},
        {QStringLiteral("{}"), {}},
        {QStringLiteral("{supplier_code}{category_code}{category}{year_month}{seq:4}"), {}},
        {QStringLiteral("{分類代碼}-{流水號:5}"), {}},
        {QStringLiteral("{seq}{seq}"), QStringLiteral("「{seq}」佔位符只能有一個")},
        {QStringLiteral("{流水號}{seq:3}"), QStringLiteral("「{seq}」佔位符只能有一個")},
        {QStringLiteral("{foo:3}-{seq}{seq}"), unknown_foo},
        {QStringLiteral("{seq}{seq}{foo}"), unknown_foo},
        {QStringLiteral("{Seq}"),
            QStringLiteral(
                "未知的佔位符「{Seq}」——可用：{supplier_code}、{category_code}、{category}、{year_month}、{seq}")},
        // A name holding a field of the message is shown as written.
        {QStringLiteral("{known}"),
            QStringLiteral(
                "未知的佔位符「{known}」——可用：{supplier_code}、{category_code}、{category}、{year_month}、{seq}")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validation_message(c.template_text), c.message) << c.template_text.toStdString();
}

TEST(SkuTemplateTest, DigitStrings)
{
    // Leading zeros go, but one digit remains for zero itself. Digits of other scripts become
    // ASCII, and an empty result means the input was empty or held something other than digits.
    EXPECT_EQ(canonical_digits(u"00012"), QStringLiteral("12"));
    EXPECT_EQ(canonical_digits(u"000"), QStringLiteral("0"));
    EXPECT_EQ(canonical_digits(u"\uff10\uff19"), QStringLiteral("9"));
    // This digit lies outside the 16-bit range and takes two QChars, so the text must be read by
    // code point. The escape uses exactly eight hex digits; the last 1 is a character of its own.
    EXPECT_EQ(canonical_digits(QString::fromUcs4(U"\U0001D7D71")), QStringLiteral("91"));  // mathematical digit 9
    EXPECT_EQ(canonical_digits(u""), QString());
    EXPECT_EQ(canonical_digits(u"12a"), QString());
    EXPECT_EQ(canonical_digits(u"\u2460"), QString());  // circled one

    // A plain text comparison would put "99" after "100", so length has to count first.
    EXPECT_LT(compare_digits(u"99", u"100"), 0);
    EXPECT_GT(compare_digits(u"13", u"12"), 0);
    EXPECT_EQ(compare_digits(u"7", u"7"), 0);
    EXPECT_EQ(increment_digits(u"0"), QStringLiteral("1"));
    EXPECT_EQ(increment_digits(u"129"), QStringLiteral("130"));
    // The carry runs through all thirty nines and adds a digit, far past what 64 bits can hold.
    EXPECT_EQ(increment_digits(QString(30, u'9')), QStringLiteral("1") + QString(30, u'0'));

    // The width pads only the number, between prefix and suffix.
    EXPECT_EQ(compose_sequence_sku(QStringLiteral("P"), u"7", 3, QStringLiteral("S")), QStringLiteral("P007S"));
    EXPECT_EQ(compose_sequence_sku({}, u"12345", 2, {}), QStringLiteral("12345"));
    // A huge width is capped, so padding can't push the result past the longest SKU.
    EXPECT_EQ(compose_sequence_sku({}, u"1", 1000, {}).size(), MAX_SKU_LENGTH);
}

}  // namespace
}  // namespace tolvane
