/*
 * Answers stock questions by summing the signed quantities of inventory_transactions; nothing here
 * writes. Whole StockLevel records come from the views v_current_stock and v_low_stock through
 * shared mappers, while plain quantities and warehouse lists query the ledger table directly.
 * list_item_figures alone may take its answer from the ledger summary instead.
 */
#include "db/repository/stock_repository.h"

#include "db/ledger_summary.h"
#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>

namespace tolvane {

namespace {

// Both views are read with this one list, and the mappers receive its columns in this order, so
// the three have to change together.
constexpr char STOCK_COLUMNS[] = "item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty";

QList<StockLevel> stock_levels(SQLite::Statement &stmt)
{
    return stock_levels_from_rows(stmt);
}

// Expects a query with a single aggregate and no GROUP BY, which yields one row whatever matches.
qint64 sum_of(SQLite::Statement &stmt)
{
    // SUM over no rows is NULL; the readers report 0.
    stmt.executeStep();
    return static_cast<qint64>(stmt.getColumn(0).getInt64());
}

}  // namespace

std::optional<StockLevel> StockRepository::get(qint64 item_id) const
{
    static const std::string sql = std::string("SELECT ") + STOCK_COLUMNS + " FROM v_current_stock WHERE item_id = ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    if (!stmt.executeStep())
        return std::nullopt;
    return stock_level_from_row(stmt);
}

// Sums the ledger without looking at items, so an id that has no rows gives 0 rather than an
// error.
qint64 StockRepository::quantity_of(qint64 item_id) const
{
    static constexpr char sql[] = "SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    return sum_of(stmt);
}

QList<StockLevel> StockRepository::list_all() const
{
    // Names may repeat; item_id settles their order so that the list is the same on each call.
    static const std::string sql
        = std::string("SELECT ") + STOCK_COLUMNS + " FROM v_current_stock ORDER BY name, item_id";
    SQLite::Statement stmt(_db, sql);
    return stock_levels(stmt);
}

QList<StockLevel> StockRepository::list_low_stock() const
{
    // The view leaves reorder point 0 in; "no threshold" never counts as low.
    static const std::string sql = std::string("SELECT ") + STOCK_COLUMNS
        + " FROM v_low_stock WHERE reorder_point > 0 ORDER BY stock_qty, item_id";
    SQLite::Statement stmt(_db, sql);
    return stock_levels(stmt);
}

QList<ItemStockFigures> StockRepository::list_item_figures(int part, int parts) const
{
    // The summary and the SQL below answer the same question, so a change to one set of figures
    // has to be made in the other too.
    if (ledger_summary_current(_db))
        return summary_item_figures(_db, part, parts);
    // ?1 is the number of slices and ?2 the slice wanted. With 3 slices, ids 0 to 1023 fall to
    // slice 0, 1024 to 2047 to slice 1, and 3072 starts slice 0 again; with 1 slice the remainder
    // is 0 for each id. The average weights cost by quantity: 10 bought at 5 and 30 at 7 give 260
    // / 40 = 6.5. Purchases without a cost stay out of both sums, and an item with no costed
    // purchase gets NULL.
    static constexpr char sql[]
        = "SELECT i.id, i.reorder_point, i.created_at,"
          "  (SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions WHERE item_id = i.id),"
          "  (SELECT SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
          "   WHERE txn_type = 'purchase' AND item_id = i.id AND unit_cost IS NOT NULL),"
          "  (SELECT MAX(txn_at) FROM ("
          "     SELECT MAX(txn_at) AS txn_at FROM inventory_transactions WHERE txn_type = 'sale' AND item_id = i.id"
          "     UNION ALL"
          "     SELECT MAX(txn_at) FROM inventory_transactions WHERE txn_type = 'scrap' AND item_id = i.id))"
          " FROM items AS i WHERE i.is_active = 1 AND (i.id / 1024) % ?1 = ?2 ORDER BY i.id";
    return read_item_figures(_db, sql, part, parts);
}

QList<StockLevel> StockRepository::low_stock_of(const QList<StockLevel> &stocks)
{
    QList<StockLevel> low;
    for (const StockLevel &row : stocks) {
        if (row.is_low())
            low.append(row);
    }
    // The same order as the query in list_low_stock, so both ways of getting the list agree;
    // item_id decides between equal quantities.
    std::sort(low.begin(), low.end(), [](const StockLevel &a, const StockLevel &b) {
        return a.stock_qty != b.stock_qty ? a.stock_qty < b.stock_qty : a.item_id < b.item_id;
    });
    return low;
}

qint64 StockRepository::quantity_at(qint64 item_id, qint64 warehouse_id) const
{
    static constexpr char sql[] = "SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions"
                                  " WHERE item_id = ? AND warehouse_id = ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id, warehouse_id);
    return sum_of(stmt);
}

QList<WarehouseQuantity> StockRepository::stock_by_warehouse(qint64 item_id) const
{
    // A warehouse that received 5 and gave out 5 drops out, while a negative sum stays in. Rows
    // without a warehouse are left out, so these quantities can add up to something other than
    // quantity_of.
    static constexpr char sql[] = "SELECT warehouse_id, SUM(quantity) AS qty FROM inventory_transactions"
                                  " WHERE item_id = ? AND warehouse_id IS NOT NULL"
                                  " GROUP BY warehouse_id HAVING qty <> 0 ORDER BY warehouse_id";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    QList<WarehouseQuantity> rows;
    while (stmt.executeStep())
        rows.append({stmt.getColumn(0).getInt64(), stmt.getColumn(1).getInt64()});
    return rows;
}

// Unlike stock_by_warehouse this keeps sums of 0: an active item that once passed through the
// warehouse is still listed.
QList<WarehouseStockRow> StockRepository::list_by_warehouse(qint64 warehouse_id) const
{
    // Sums only that warehouse's rows per item before joining items; the view
    // groups the whole ledger first, which costs seconds on a large one.
    static constexpr char sql[] = "SELECT i.id, i.sku, i.name, s.qty FROM (SELECT item_id, SUM(quantity) AS qty"
                                  " FROM inventory_transactions WHERE warehouse_id = ? GROUP BY item_id) AS s"
                                  " JOIN items AS i ON i.id = s.item_id WHERE i.is_active = 1 ORDER BY i.name, i.id";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, warehouse_id);
    QList<WarehouseStockRow> rows;
    while (stmt.executeStep())
        rows.append({stmt.getColumn(0).getInt64(), column_text(stmt.getColumn(1)), column_text(stmt.getColumn(2)),
            stmt.getColumn(3).getInt64()});
    return rows;
}

}  // namespace tolvane
