#include "services/costing.h"

namespace tolvane {

namespace {

// Runs the replay; keeps snapshots only when asked, so the writers' "cost now"
// path builds no map.
ReplayResult replay(const QList<CostEvent> &events, bool keep_snapshots)
{
    ReplayResult result;
    double qty = 0.0;
    double avg = 0.0;
    for (const CostEvent &event : events) {
        if (event.txn_type == TxnType::TRANSFER || event.quantity == 0)
            continue;
        if (event.quantity > 0) {
            // A row in without a cost (stocktake surplus) comes in at the current average.
            const double n = double(event.quantity);
            const double cost = event.unit_cost.value_or(avg);
            const double new_qty = qty + n;
            if (new_qty > 0)
                avg = (qty * avg + n * cost) / new_qty;
            qty = new_qty;
        } else {
            if (keep_snapshots && event.txn_id)
                result.cogs_by_txn[*event.txn_id] = avg;
            qty += double(event.quantity);
            if (qty < 0)
                qty = 0.0;
        }
    }
    result.ending_qty = qty;
    result.ending_avg = avg;
    return result;
}

}  // namespace

ReplayResult replay_moving_average(const QList<CostEvent> &events)
{
    return replay(events, true);
}

double current_average_cost(const QList<CostEvent> &events)
{
    return replay(events, false).ending_avg;
}

}  // namespace tolvane
