/*
 * Replays short hand-built event lists and checks the cost recorded for outflows together with the
 * quantity and average left at the end. Events run in list order, inflows positive and outflows
 * negative, so a helper takes a positive count and flips the sign. Expected figures are small
 * enough to work out by hand.
 */
#include "services/costing.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

using Snapshots = QMap<qint64, double>;

CostEvent buy(qint64 id, qint64 qty, std::optional<double> cost)
{
    return {id, TxnType::PURCHASE, qty, cost};
}

CostEvent out(qint64 id, TxnType type, qint64 qty)
{
    return {id, type, -qty, std::nullopt};
}

}  // namespace

TEST(Costing, MovingAverageIsNotThePurchaseWeightedMean)
{
    // Buy 10 at 5, sell 4, buy 10 at 8, sell 1.
    const QList<CostEvent> events {
        buy(1, 10, 5.0), out(2, TxnType::SALE, 4), buy(3, 10, 8.0), out(4, TxnType::SALE, 1)};
    // 10 at 5 less 4 leaves 6 worth 30; adding 10 at 8 gives 110 / 16 = 6.875. A plain purchase
    // mean would be 6.5.
    const ReplayResult r = replay_moving_average(events);
    EXPECT_EQ(r.cogs_by_txn, (Snapshots {{2, 5.0}, {4, 6.875}}));
    EXPECT_DOUBLE_EQ(r.ending_avg, 6.875);
    EXPECT_DOUBLE_EQ(r.ending_qty, 15.0);
    EXPECT_DOUBLE_EQ(current_average_cost(events), 6.875);
}

TEST(Costing, NegativeStockCountsAsZero)
{
    // A sale before any purchase costs 0, and the first purchase then sets the average alone.
    const ReplayResult r
        = replay_moving_average({out(1, TxnType::SALE, 3), buy(2, 5, 12.0), out(3, TxnType::SCRAP, 1)});
    // Stock stands at -3 when the purchase arrives, yet the end is 5 - 1 = 4, so the shortfall is
    // not carried over.
    EXPECT_EQ(r.cogs_by_txn, (Snapshots {{1, 0.0}, {3, 12.0}}));
    EXPECT_DOUBLE_EQ(r.ending_qty, 4.0);
    EXPECT_DOUBLE_EQ(r.ending_avg, 12.0);
}

TEST(Costing, InflowsWithoutCostKeepTheAverageAndZeroIsACost)
{
    const QList<CostEvent> surplus {buy(1, 10, 6.0), {2, TxnType::ADJUST, 5, std::nullopt}, buy(3, 5, std::nullopt)};
    const ReplayResult r = replay_moving_average(surplus);
    EXPECT_DOUBLE_EQ(r.ending_avg, 6.0);
    EXPECT_DOUBLE_EQ(r.ending_qty, 20.0);
    EXPECT_TRUE(r.cogs_by_txn.empty());

    // An explicit 0.0 takes part in the average: (60 + 0) / 20 = 3.
    EXPECT_DOUBLE_EQ(current_average_cost({buy(1, 10, 6.0), buy(2, 10, 0.0)}), 3.0);
}

TEST(Costing, TransfersAreSkippedAndOnlyIdentifiedOutflowsAreSnapshotted)
{
    const QList<CostEvent> events {
        buy(1, 4, 10.0),
        {2, TxnType::TRANSFER, -4, std::nullopt},
        {3, TxnType::TRANSFER, 4, 99.0},  // a cost on a transfer row must not count either
        {std::nullopt, TxnType::ADJUST, -1, std::nullopt},
        out(4, TxnType::ADJUST, 1),
        buy(5, 2, 16.0),
    };
    const ReplayResult r = replay_moving_average(events);
    // The adjustment without an id gets no snapshot but still takes stock: 4 - 1 - 1 = 2 worth 20,
    // then 2 at 16 gives 52 / 4 = 13.
    EXPECT_EQ(r.cogs_by_txn, (Snapshots {{4, 10.0}}));
    EXPECT_DOUBLE_EQ(r.ending_qty, 4.0);
    EXPECT_DOUBLE_EQ(r.ending_avg, 13.0);
}

TEST(Costing, NothingInGivesZero)
{
    const ReplayResult r = replay_moving_average({});
    EXPECT_DOUBLE_EQ(r.ending_avg, 0.0);
    EXPECT_DOUBLE_EQ(r.ending_qty, 0.0);
    EXPECT_DOUBLE_EQ(current_average_cost({out(1, TxnType::SALE, 2)}), 0.0);
}
