#pragma once

#include "models/ledger_reports.h"

#include <QList>
#include <QString>
#include <optional>

namespace tolvane {

class TransactionRepository;

// One line of an item's recent purchase prices for scan lookup and the item
// dialog: suggested sell prices when sell_price is true, else costs. "—" when
// there is no item or no such price.
QString price_history_line(const TransactionRepository &txn_repo, std::optional<qint64> item_id, bool sell_price);

// The same line from prices already read, newest first; at most the first four count.
QString price_history_line(const QList<PricePoint> &prices);

}  // namespace tolvane
