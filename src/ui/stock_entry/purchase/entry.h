#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace tolvane {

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

}  // namespace tolvane
