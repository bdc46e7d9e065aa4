#pragma once

#include "models/records.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace tolvane {

// One item to order: enough to bring it back up to its reorder point.
struct SuggestionLine {
    qint64 item_id = 0;
    QString sku;
    QString name;
    qint64 current_qty = 0;
    qint64 reorder_point = 0;
    qint64 suggested_qty = 0;
    double unit_cost = 0.0;

    double subtotal() const { return static_cast<double>(suggested_qty) * unit_cost; }
    bool operator==(const SuggestionLine &) const = default;
};

// The lines of one default supplier; none for items without one.
struct SupplierGroup {
    std::optional<qint64> supplier_id;
    QString supplier_name;
    QList<SuggestionLine> lines;

    double subtotal() const;
    bool operator==(const SupplierGroup &) const = default;
};

// "未指定供應商", translated at every call.
QString unassigned_supplier_name();

// From the restock list (lowest stock first): groups with a supplier id by
// name in code-point order, then the group without; lines in row order.
QList<SupplierGroup> build_suggestions(const QList<StockLevel> &low_stock_rows, const QMap<qint64, Item> &items_by_id,
    const QMap<qint64, Partner> &suppliers_by_id, const QMap<qint64, double> &cost_by_item);

double total_amount(const QList<SupplierGroup> &groups);

}  // namespace tolvane
