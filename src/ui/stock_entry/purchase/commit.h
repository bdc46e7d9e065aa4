#pragma once

#include "models/records.h"
#include "ui/stock_entry/purchase/entry.h"

#include <QStringList>
#include <QtGlobal>

namespace tolvane {

class Repositories;

struct CommittedPurchase {
    Item item;  // found by SKU or added
    qint64 stock_qty = 0;  // over all warehouses, after the commit
};

// Commits one staged entry: serial re-check, category, item, the purchase
// ledger row, its serial units and the remembered unit, location and operator
// are one unit of work, stored together or not at all, so a failed entry can
// be submitted again without recording it twice. The arrival photos follow
// once that is stored; their failures are only logged. Every other failure
// passes to the caller.
CommittedPurchase commit_entry(Repositories &repos, const PurchaseEntry &entry);

// One in-stock unit per serial number of the entry, bound to the purchase row.
void attach_serials(Repositories &repos, qint64 item_id, const PurchaseEntry &entry, qint64 txn_id);

// Files each photo in the photo store under the purchase row and adds its row.
// Never fails: a photo that cannot be stored or linked is logged and skipped,
// its stored file removed again, since the purchase already stands.
void attach_photos(Repositories &repos, qint64 txn_id, const QStringList &photo_paths);

}  // namespace tolvane
