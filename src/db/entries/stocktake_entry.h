#pragma once

#include "models/records.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace tolvane {

class Repositories;

// One staged count: the absolute quantity found on the shelf. The difference
// to the books is taken at commit, so a movement made meanwhile is not
// counted twice.
struct StocktakeEntry {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    int counted = 0;
    qint64 warehouse_id = 0;
    QString warehouse_name {};
    QString operator_ {};  // trimmed
    QString note {};  // trimmed

    bool operator==(const StocktakeEntry &) const = default;
};

// Writes one staged count in one unit of work: the adjustment from the books
// of this moment to the count, or nothing (no row) when they agree. A
// difference that no ledger row can hold throws the user-facing reason.
std::optional<InventoryTransaction> commit_stocktake(Repositories &repos, const StocktakeEntry &entry);

}  // namespace tolvane
