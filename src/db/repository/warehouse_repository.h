#pragma once

#include "models/records.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// Stock locations. Exactly one is flagged default whenever an operation here
// returns; ledger writes without a warehouse go to it.
class WarehouseRepository {
    Q_DECLARE_TR_FUNCTIONS(WarehouseRepository)

public:
    explicit WarehouseRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    // One transaction, also when the new warehouse becomes the default.
    Warehouse add(const QString &name, bool is_active = true, bool is_default = false);
    std::optional<Warehouse> get(qint64 warehouse_id);
    std::optional<Warehouse> get_by_name(const QString &name);
    Warehouse get_or_create(const QString &name);
    // The default first, then by name.
    QList<Warehouse> list_all(bool active_only = false);
    // Writes name and is_active; a set is_default makes it the default, a
    // cleared one leaves the stored flag alone.
    Warehouse update(const Warehouse &warehouse);
    void deactivate(qint64 warehouse_id);
    qint64 transaction_count(qint64 warehouse_id);
    // Whether any ledger row names the warehouse; stops at the first row.
    bool has_transactions(qint64 warehouse_id);
    void delete_(qint64 warehouse_id);
    // The lowest flagged id; with none flagged the lowest id becomes the
    // default, and only an empty table gets a new "店面".
    qint64 default_id();
    void set_default(qint64 warehouse_id);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
