/*
 * Sets up the transaction and stock repositories over one shared connection and offers helpers
 * that insert the items, warehouses, partners and orders a ledger row refers to, returning their
 * ids. The repositories and main_wh are filled in during SetUp, so a derived fixture that
 * overrides it has to call this one first.
 */
#pragma once

#include "db/repository/sql_values.h"
#include "db/repository/stock_repository.h"
#include "db/repository/transaction_repository.h"
#include "support/db_fixture.h"

#include <SQLiteCpp/Statement.h>

namespace tolvane::test {

// A fresh database with the ledger repositories on it. Master rows are written
// with plain SQL so that these tests depend on the ledger code alone.
class LedgerTest : public DbTest {
protected:
    TransactionRepository &txn() { return *_txn; }
    StockRepository &stock() { return *_stock; }

    void SetUp() override
    {
        // The base goes first because both repositories are built on db().
        DbTest::SetUp();
        _txn = std::make_unique<TransactionRepository>(db());
        _stock = std::make_unique<StockRepository>(db());
        // Relies on the new database already having a default warehouse.
        main_wh = scalar("SELECT id FROM warehouses WHERE is_default = 1");
    }

    void TearDown() override
    {
        // The repositories were built on the connection, so they go before the base tears it down.
        _txn.reset();
        _stock.reset();
        DbTest::TearDown();
    }

    // An empty name falls back to the SKU. Without a category the column is bound as NULL.
    qint64 add_item(const QString &sku, const QString &name = {}, int reorder_point = 0, bool active = true,
        std::optional<qint64> category_id = std::nullopt)
    {
        return insert("INSERT INTO items (sku, name, reorder_point, is_active, category_id) VALUES (?, ?, ?, ?, ?)",
            sku, name.isEmpty() ? sku : name, reorder_point, active, category_id);
    }

    qint64 add_warehouse(const QString &name) { return insert("INSERT INTO warehouses (name) VALUES (?)", name); }

    qint64 add_category(const QString &name) { return insert("INSERT INTO categories (name) VALUES (?)", name); }

    // Holds both roles, so one partner can stand on either side of a ledger row.
    qint64 add_partner(const QString &name)
    {
        return insert("INSERT INTO partners (name, is_supplier, is_customer) VALUES (?, 1, 1)", name);
    }

    qint64 add_work_order(const QString &order_no)
    {
        return insert("INSERT INTO work_orders (order_no) VALUES (?)", order_no);
    }

    // Moves a stored row to a given moment, as if it had been written then.
    void set_txn_at(qint64 txn_id, const QString &txn_at)
    {
        SQLite::Statement stmt(db(), "UPDATE inventory_transactions SET txn_at = ? WHERE id = ?");
        bind_all(stmt, txn_at, txn_id);
        stmt.exec();
    }

    // Local time `days` days before now, as the database writes it.
    QString days_ago(int days)
    {
        // The bound number is joined into a modifier: 3 becomes "-3 days".
        SQLite::Statement stmt(db(), "SELECT datetime('now', 'localtime', '-' || ? || ' days')");
        bind_all(stmt, days);
        stmt.executeStep();
        return column_text(stmt.getColumn(0));
    }

    // For queries that yield a row, such as COUNT(*); whether one came back is not checked.
    qint64 scalar(const char *sql)
    {
        SQLite::Statement stmt(db(), sql);
        stmt.executeStep();
        return stmt.getColumn(0).getInt64();
    }

    qint64 ledger_rows() { return scalar("SELECT COUNT(*) FROM inventory_transactions"); }

    qint64 main_wh = 0;

private:
    template <typename... Values> qint64 insert(const char *sql, const Values &...values)
    {
        SQLite::Statement stmt(db(), sql);
        bind_all(stmt, values...);
        stmt.exec();
        // Read straight after the insert, since another insert on this connection would replace
        // it.
        return db().getLastInsertRowid();
    }

    std::unique_ptr<TransactionRepository> _txn;
    std::unique_ptr<StockRepository> _stock;
};

}  // namespace tolvane::test
