#pragma once

#include "models/ledger_reports.h"
#include "models/records.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

struct WarehouseQuantity {
    qint64 warehouse_id = 0;
    qint64 quantity = 0;
    bool operator==(const WarehouseQuantity &) const = default;
};

struct WarehouseStockRow {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    qint64 quantity = 0;
    bool operator==(const WarehouseStockRow &) const = default;
};

// Stock levels: read-only sums of the ledger. The view-backed lists hold active
// items only; the quantity readers count retired items too, so their last stock
// can still be sold or moved.
class StockRepository {
public:
    explicit StockRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    std::optional<StockLevel> get(qint64 item_id) const;
    qint64 quantity_of(qint64 item_id) const;
    QList<StockLevel> list_all() const;  // by name
    QList<StockLevel> list_low_stock() const;  // lowest stock first; items with a threshold only
    // Per active item, by id: its stock, average cost and last outbound time
    // (from the ledger summary while it is current, else from the ledger),
    // each from its own index range in one pass over the items (list_all,
    // average_unit_costs and last_outbound_dates would read the ledger three times).
    // Given parts > 1, only slice `part` of the items: runs of 1024 ids dealt
    // out in turn, so that workers read the slices side by side, each from
    // its own stretch of the ledger's indexes.
    QList<ItemStockFigures> list_item_figures(int part = 0, int parts = 1) const;
    // list_low_stock taken from rows list_all read, without a second pass over the ledger.
    static QList<StockLevel> low_stock_of(const QList<StockLevel> &stocks);
    qint64 quantity_at(qint64 item_id, qint64 warehouse_id) const;
    // Warehouses where the item's quantities do not add up to 0, by warehouse id.
    QList<WarehouseQuantity> stock_by_warehouse(qint64 item_id) const;
    QList<WarehouseStockRow> list_by_warehouse(qint64 warehouse_id) const;  // by name

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
