/*
 * Checks the one-line price summary in two steps: first the formatter on a ready-made list, newest
 * price first, then the overload that works from the ledger and takes its last flag as sell price
 * (true) or cost (false). With nothing to show, both give a dash.
 */
#include "db/repository/price_history.h"

#include "db/repository/ledger_fixture.h"

#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;

TEST(PriceHistoryLine, FormatsTheLatestWithItsDateAndUpToThreeEarlierAmounts)
{
    struct Case {
        QList<PricePoint> prices;
        const char *line;
    };
    // An empty timestamp drops the bracketed date. In the last case 5 is the latest, 4, 3 and
    // 2,500 fill the history, and the fifth price is left out.
    const Case cases[] = {
        {{}, "—"},
        {{{"2024-05-01 10:20:30", 1234.0}}, "$ 1,234（2024-05-01）"},
        {{{"", 80.0}}, "$ 80"},
        {{{"2024-05-01 10:20:30", 120.0}, {"2024-04-01 09:00:00", 100.0}}, "$ 120（2024-05-01）；歷史：$ 100"},
        {{{"2024-05-05 10:00:00", 5.0}, {"2024-05-04 10:00:00", 4.0}, {"2024-05-03 10:00:00", 3.0},
             {"2024-05-02 10:00:00", 2500.0}, {"2024-05-01 10:00:00", 1.0}},
            "$ 5（2024-05-05）；歷史：$ 4, $ 3, $ 2,500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(price_history_line(c.prices), QString::fromUtf8(c.line));
}

class PriceHistoryTest : public LedgerTest { };

TEST_F(PriceHistoryTest, ReadsTheAskedKindFromPurchases)
{
    EXPECT_EQ(price_history_line(txn(), std::nullopt, true), "—");
    const qint64 item = add_item("A1");
    EXPECT_EQ(price_history_line(txn(), item, false), "—");

    const double costs[] = {10, 11, 12, 13, 14};
    for (int i = 0; i < 5; ++i) {
        const qint64 id = *txn().record_purchase(item, 1, {.unit_cost = costs[i], .unit_sell_price = costs[i] * 2}).id;
        // The dates rise with i, so cost 14 becomes the latest, dated 2024-01-05, and 10 falls
        // off.
        set_txn_at(id, QString("2024-01-0%1 08:00:00").arg(i + 1));
    }
    txn().record_purchase(item, 1);  // neither price: not part of either line
    txn().record_sale(item, 1, {.unit_sell_price = 999.0});

    EXPECT_EQ(price_history_line(txn(), item, false), "$ 14（2024-01-05）；歷史：$ 13, $ 12, $ 11");
    EXPECT_EQ(price_history_line(txn(), item, true), "$ 28（2024-01-05）；歷史：$ 26, $ 24, $ 22");
}
