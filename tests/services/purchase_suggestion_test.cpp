#include "services/purchase_suggestion.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

StockLevel low(qint64 id, qint64 qty, int reorder_point)
{
    StockLevel row;
    row.item_id = id;
    row.sku = QStringLiteral("SKU-%1").arg(id);
    row.name = QStringLiteral("料件 %1").arg(id);
    row.stock_qty = qty;
    row.reorder_point = reorder_point;
    return row;
}

Item item_of(std::optional<qint64> supplier)
{
    Item item;
    item.default_supplier_id = supplier;
    return item;
}

Partner supplier(const char *name)
{
    Partner p;
    p.name = QString::fromUtf8(name);
    p.is_supplier = true;
    return p;
}

TEST(PurchaseSuggestion, SuggestsUpToTheReorderPointAndGroupsBySupplier)
{
    const QList<StockLevel> rows {
        low(1, 0, 5), low(2, 5, 5), low(3, 1, 4), low(4, -2, 3), low(5, 0, 2), low(6, 0, 1), low(7, 1, 3)};
    const QMap<qint64, Item> items {{1, item_of(10)}, {2, item_of(10)}, {3, item_of(20)}, {4, item_of(std::nullopt)},
        {5, item_of(99)}, {7, item_of(10)}};  // 6 is not an active item; 99 is no longer a supplier
    const QMap<qint64, Partner> suppliers {{10, supplier("Beta")}, {20, supplier("Alpha")}};
    const QMap<qint64, double> costs {{1, 120.0}, {3, 80.0}};

    const QList<SupplierGroup> groups = build_suggestions(rows, items, suppliers, costs);
    QStringList names;
    for (const SupplierGroup &group : groups)
        names << group.supplier_name;
    // Named groups by name (the missing supplier among them), then the group without supplier.
    EXPECT_EQ(names, (QStringList {"Alpha", "Beta", "未指定供應商", "未指定供應商"}));
    EXPECT_EQ(groups[2].supplier_id, 99);
    EXPECT_EQ(groups[3].supplier_id, std::nullopt);

    ASSERT_EQ(groups[1].lines.size(), 2);  // item 2 stands at its reorder point: no line
    EXPECT_EQ(groups[1].lines[0], (SuggestionLine {1, "SKU-1", "料件 1", 0, 5, 5, 120.0}));
    EXPECT_EQ(groups[1].lines[1].item_id, 7);
    EXPECT_DOUBLE_EQ(groups[1].lines[1].subtotal(), 0.0);  // never purchased: cost 0
    EXPECT_DOUBLE_EQ(groups[1].subtotal(), 600.0);
    ASSERT_EQ(groups[3].lines.size(), 2);  // 4 (no supplier) and 6 (not in the items map), in row order
    EXPECT_EQ(groups[3].lines[0].suggested_qty, 5);
    EXPECT_EQ(groups[3].lines[1].item_id, 6);
    EXPECT_DOUBLE_EQ(total_amount(groups), 600.0 + 240.0);
    EXPECT_DOUBLE_EQ(total_amount({}), 0.0);
}

TEST(PurchaseSuggestion, NamesSortByCodePoint)
{
    // U+1F600 sorts after U+FF21 by code point, before it by UTF-16 unit.
    const QMap<qint64, Item> items {{1, item_of(1)}, {2, item_of(2)}};
    const QMap<qint64, Partner> suppliers {
        {1, supplier("\xF0\x9F\x98\x80 supplier")}, {2, supplier("\xEF\xBC\xA1 supplier")}};
    const QList<SupplierGroup> groups = build_suggestions({low(1, 0, 1), low(2, 0, 1)}, items, suppliers, {});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].supplier_id, 2);
}

}  // namespace
}  // namespace tolvane
