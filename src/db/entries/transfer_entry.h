#pragma once

#include "models/records.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tolvane {

class Repositories;

// One staged move of stock between two warehouses.
struct TransferEntry {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    int quantity = 0;
    qint64 from_id = 0;
    QString from_name {};
    qint64 to_id = 0;
    QString to_name {};
    QString operator_ {};  // trimmed
    QString note {};  // trimmed

    bool operator==(const TransferEntry &) const = default;
};

// Writes one staged transfer in one unit of work and returns its two rows,
// source first. Equal warehouses and short stock in the source at this moment
// are refused by the ledger's transfer, which throws the user-facing reason.
QList<InventoryTransaction> commit_transfer(Repositories &repos, const TransferEntry &entry);

}  // namespace tolvane
