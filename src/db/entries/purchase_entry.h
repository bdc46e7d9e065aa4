#pragma once

#include "models/records.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace tolvane {

class Repositories;

// One staged purchase: a snapshot of the purchase form waiting in the staging
// list until the batch is submitted. Texts are trimmed when staged; editing a
// staged row replaces the whole entry. Lives in memory only.
struct PurchaseEntry {
    QString sku {};
    QString name {};  // empty only when the SKU was a stored item at staging
    QString spec {};
    QString category {};  // by exact name, created at commit when not stored yet
    QString unit = QStringLiteral("個");
    QString location {};
    int reorder_point = 0;
    int quantity = 0;
    double unit_cost = 0.0;  // 0: none
    double unit_sell_price = 0.0;  // suggested sell price of this batch; 0: none
    std::optional<qint64> supplier_id {};
    QString supplier_name {};  // shown only
    QString reference_no {};
    QString operator_ {};  // "operator" is a keyword
    QString note {};  // stored as the ledger row's reason
    qint64 warehouse_id = 0;
    QString warehouse_name {};  // shown only
    int sale_warranty_days = 0;
    bool track_serial = false;
    QStringList serial_nos {};  // validated, in input order; one in-stock unit each
    QStringList photo_paths {};  // absolute paths of local image files

    bool operator==(const PurchaseEntry &) const = default;
};

struct CommittedPurchase {
    Item item;  // found by SKU or added
    qint64 stock_qty = 0;  // over all warehouses, after the commit
};

// Commits one staged entry: serial re-check, category, item, the purchase
// ledger row, its serial units and the remembered unit, location and operator
// are one unit of work, stored together or not at all, so a failed entry can
// be submitted again without recording it twice. An entry staged without a
// name (a restock) whose SKU is no longer stored fails before any write. The
// arrival photos follow once that is stored; their failures are only logged.
// Every other failure passes to the caller.
CommittedPurchase commit_purchase(Repositories &repos, const PurchaseEntry &entry);

// One in-stock unit per serial number of the entry, bound to the purchase row.
void attach_serials(Repositories &repos, qint64 item_id, const PurchaseEntry &entry, qint64 txn_id);

// Files each photo in the photo store under the purchase row and adds its row.
// Never fails: a photo that cannot be stored or linked is logged and skipped,
// its stored file removed again, since the purchase already stands.
void attach_photos(Repositories &repos, qint64 txn_id, const QStringList &photo_paths);

}  // namespace tolvane
