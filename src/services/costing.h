#pragma once

#include "models/enums.h"

#include <QList>
#include <QMap>
#include <QtGlobal>
#include <optional>

namespace tolvane {

// One ledger row as the moving-average replay sees it.
struct CostEvent {
    std::optional<qint64> txn_id;  // no id: no cost snapshot is kept for the row
    TxnType txn_type = TxnType::PURCHASE;
    qint64 quantity = 0;  // signed, as stored
    std::optional<double> unit_cost;  // meaningful on purchases only
};

struct ReplayResult {
    QMap<qint64, double> cogs_by_txn;  // outflow id -> average cost when it took stock out
    double ending_qty = 0.0;
    double ending_avg = 0.0;
};

// Perpetual moving average over one item's rows, oldest first (txn_at, then id).
// Transfers are skipped; stock below 0 counts as 0; outflows never move the average.
ReplayResult replay_moving_average(const QList<CostEvent> &events);

// The ending average of the replay: the cost an outflow recorded now would carry.
double current_average_cost(const QList<CostEvent> &events);

}  // namespace tolvane
