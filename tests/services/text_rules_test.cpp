/*
 * Pins down the text helpers for trimming, counting characters and filling message fields, with
 * the Unicode cases that plain QString calls treat differently.
 */
#include "services/text_rules.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(TextRulesTest, TrimsUnicodeSpaceAndScannerSeparators)
{
    EXPECT_EQ(trimmed_text(u"\x1c\x1d\x1e\x1f 個 \t\r\n"), QStringLiteral("個"));
    EXPECT_EQ(trimmed_text(u"\u3000\u00a0A B\u2003"), QStringLiteral("A B"));
    // The literal is split because a hex escape takes every hex digit after it and would swallow
    // the A.
    EXPECT_EQ(trimmed_text(u"\x1b"
                           u"A"),
        QStringLiteral("\x1b"
                       "A"));  // other controls stay
    EXPECT_TRUE(is_blank(u"\x1f \u3000"));
    EXPECT_TRUE(is_blank(u""));
    EXPECT_FALSE(is_blank(u" x "));
}

TEST(TextRulesTest, CountsCodePoints)
{
    EXPECT_EQ(code_point_count(u"PRT-電池"), 6);
    // The emoji takes two QChars but counts once.
    EXPECT_EQ(code_point_count(QString::fromUcs4(U"A\U0001F600B")), 3);
    EXPECT_EQ(code_point_count(u""), 0);
}

TEST(TextRulesTest, FillsNamedFieldsOnce)
{
    EXPECT_EQ(fill_named(QStringLiteral("SKU 不可超過 {limit} 個字元（目前 {length} 個）"),
                  {{u"limit", QStringLiteral("32")}, {u"length", QStringLiteral("40")}}),
        QStringLiteral("SKU 不可超過 32 個字元（目前 40 個）"));
    // One pass only: the {b} inserted for a isn't filled again, and the unknown {c} stays.
    EXPECT_EQ(fill_named(QStringLiteral("{a}-{b}-{c}"), {{u"a", QStringLiteral("{b}")}, {u"b", QStringLiteral("x")}}),
        QStringLiteral("{b}-x-{c}"));
    EXPECT_EQ(fill_named(QStringLiteral("{ {a}"), {{u"a", QStringLiteral("1")}}), QStringLiteral("{ 1"));
}

}  // namespace
}  // namespace tolvane
