/*
 * Turns low-stock rows into order proposals grouped by default supplier and adds up what they
 * cost. build_suggestions drops rows that need nothing, looks up item, supplier and cost in the
 * maps, and puts each line into the group with the same supplier id before sorting the groups.
 * Line amounts sum to group subtotals, and those to the total.
 */
#include "services/purchase_suggestion.h"

#include <QCoreApplication>
#include <algorithm>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PurchaseSuggestion)
};

// Plain code-point order; QString's own operator< compares UTF-16 units,
// which puts characters beyond U+FFFF before U+E000..U+FFFF.
bool code_point_less(const QString &a, const QString &b)
{
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

}  // namespace

double SupplierGroup::subtotal() const
{
    double total = 0.0;
    for (const SuggestionLine &line : lines)
        total += line.subtotal();
    return total;
}

QString unassigned_supplier_name()
{
    return Tr::tr("未指定供應商");
}

QList<SupplierGroup> build_suggestions(const QList<StockLevel> &low_stock_rows, const QMap<qint64, Item> &items_by_id,
    const QMap<qint64, Partner> &suppliers_by_id, const QMap<qint64, double> &cost_by_item)
{
    QList<SupplierGroup> groups;
    for (const StockLevel &row : low_stock_rows) {
        // Stock 3 with reorder point 10 suggests 7; stock 12 gives -2, which is clamped to 0 and
        // skipped.
        const qint64 suggested = std::max<qint64>(0, static_cast<qint64>(row.reorder_point) - row.stock_qty);
        if (suggested == 0)
            continue;
        // Stays empty for an unknown item as well as for one without a supplier; empty optionals
        // compare equal, so both land in one group.
        std::optional<qint64> supplier;
        if (const auto item = items_by_id.constFind(row.item_id); item != items_by_id.cend())
            supplier = item->default_supplier_id;
        const SuggestionLine line {row.item_id, row.sku, row.name, row.stock_qty, row.reorder_point, suggested,
            cost_by_item.value(row.item_id, 0.0)};
        auto group = std::find_if(
            groups.begin(), groups.end(), [&](const SupplierGroup &g) { return g.supplier_id == supplier; });
        if (group == groups.end()) {
            QString name;
            if (supplier) {
                if (const auto found = suppliers_by_id.constFind(*supplier); found != suppliers_by_id.cend())
                    name = found->name;
            }
            // An id missing from suppliers_by_id keeps its own group under the unassigned name,
            // and still sorts ahead of the group without an id.
            groups.append({supplier, name.isEmpty() ? unassigned_supplier_name() : name, {line}});
        } else {
            group->lines.append(line);
        }
    }
    // Stable, so suppliers with equal names stay in the order their first rows came.
    std::stable_sort(groups.begin(), groups.end(), [](const SupplierGroup &a, const SupplierGroup &b) {
        if (a.supplier_id.has_value() != b.supplier_id.has_value())
            return a.supplier_id.has_value();
        return code_point_less(a.supplier_name, b.supplier_name);
    });
    return groups;
}

double total_amount(const QList<SupplierGroup> &groups)
{
    double total = 0.0;
    for (const SupplierGroup &group : groups)
        total += group.subtotal();
    return total;
}

}  // namespace tolvane
