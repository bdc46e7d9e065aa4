/*
 * Runs tables of cases through parse_serials, which splits text into a list without judging it,
 * and validate_serials, which returns such a list unchanged or throws the message of the first
 * rule it breaks. Repeats therefore survive parsing and are refused only by validation.
 */
#include "db/entries/purchase_serials.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

TEST(ParseSerials, OneTrimmedSerialPerLineInInputOrder)
{
    struct Case {
        QString text;
        QStringList serials;
    };
    // U+2028 and \x1e separate serials just as the usual line ends do, while \x1f is trimmed from
    // the ends. The literal is broken before C3 because the hex escape would otherwise take in its
    // first characters.
    const Case cases[] = {
        {QStringLiteral(" A1 \n\nA2"), {"A1", "A2"}},
        {QString(), {}},
        {QStringLiteral("\n \t\n"), {}},
        {QStringLiteral("A1\r\nA2\rA3\n"), {"A1", "A2", "A3"}},
        // Case, inner spaces and repeats stay.
        {QStringLiteral("a1\nA1\nSN 01\nA1"), {"a1", "A1", "SN 01", "A1"}},
        // Scanner separators around the data are white space; full-width space too.
        {QStringLiteral("\x1f"
                        "IMEI9\x1f\n\u3000B2\u3000"),
            {"IMEI9", "B2"}},
        {QStringLiteral("C1\u2028C2\x1e"
                        "C3"),
            {"C1", "C2", "C3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parse_serials(c.text), c.serials) << c.text.toStdString();
}

using ValidateSerialsTest = RepoTest;

TEST_F(ValidateSerialsTest, CountThenRepeatsThenStoredUnits)
{
    const qint64 item_id = *repos().item.add(item(QStringLiteral("PHONE"))).id;
    repos().serial.add(item_id, QStringLiteral("S-OLD"));
    // A scrapped unit still occupies its serial number.
    repos().serial.mark_scrapped(*repos().serial.add(item_id, QStringLiteral("S-GONE")).id);

    struct Case {
        QStringList serials;
        int quantity;
        QString message;  // empty: accepted
    };
    // The second case breaks every rule and reports the count; the fourth breaks two and reports
    // the repeat. Among stored serials the first in input order is named. Comparison is
    // case-sensitive, so s-old passes beside S-OLD.
    const Case cases[] = {
        {{"A1", "A2"}, 3, QStringLiteral("序號台數（2）需與進貨數量（3）一致")},
        {{"A1", "A1", "S-OLD"}, 2, QStringLiteral("序號台數（3）需與進貨數量（2）一致")},
        {{"A1", "A1"}, 2, QStringLiteral("序號有重複，請確認每台序號唯一")},
        {{"S-OLD", "S-OLD"}, 2, QStringLiteral("序號有重複，請確認每台序號唯一")},
        {{"A1", "S-GONE", "S-OLD"}, 3, QStringLiteral("序號「S-GONE」已存在")},
        {{"a1", "A1"}, 2, {}},
        {{"s-old"}, 1, {}},
        {{}, 0, {}},
    };
    for (const Case &c : cases) {
        QStringList result;
        const QString message = validation_message([&] { result = validate_serials(repos(), c.serials, c.quantity); });
        if (c.message.isEmpty()) {
            EXPECT_EQ(message, QStringLiteral("<no error>"));
            EXPECT_EQ(result, c.serials);
        } else {
            EXPECT_EQ(message, c.message) << c.serials.join(',').toStdString();
        }
    }
}

}  // namespace
}  // namespace tolvane::test
