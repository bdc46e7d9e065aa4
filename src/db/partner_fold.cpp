#include "db/migrations.h"

#include "db/repository/sql_values.h"
#include "db/schema_reference.h"
#include "db/table_rebuild.h"

#include <QLoggingCategory>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <vector>

namespace tolvane {

Q_LOGGING_CATEGORY(lcPartnerFold, "db.partner_fold")

namespace {

const QString SUPPLIERS = QStringLiteral("suppliers");
const QString CUSTOMERS = QStringLiteral("customers");

// Supplier ids become partner ids, so every supplier_id and
// default_supplier_id stays valid as it is.
constexpr char SQL_FOLD_SUPPLIERS[] = R"sql(
INSERT INTO partners (id, name, is_supplier, is_customer, code, contact, phone, note, is_active,
                      created_at, updated_at)
SELECT id, name, 1, 0, code, contact, phone, note, is_active, created_at, created_at
FROM suppliers ORDER BY id)sql";

constexpr char SQL_CREATE_ID_MAP[]
    = "CREATE TABLE _customer_id_map (old_id INTEGER PRIMARY KEY, new_id INTEGER NOT NULL)";

constexpr char SQL_SAME_NAME_PARTNER[]
    = "SELECT p.id FROM partners AS p JOIN customers AS c ON p.name = c.name WHERE c.id = ? ORDER BY p.id LIMIT 1";

// A customer who is also a supplier: the partner's own details win; the
// customer's fill only what the partner lacks. An empty text counts as
// lacking, so a blank field of the supplier does not discard the customer's.
constexpr char SQL_MERGE_CUSTOMER[] = R"sql(
UPDATE partners
SET is_customer = 1,
    tax_id  = COALESCE(NULLIF(partners.tax_id, ''),  NULLIF(c.tax_id, ''),  partners.tax_id),
    email   = COALESCE(NULLIF(partners.email, ''),   NULLIF(c.email, ''),   partners.email),
    address = COALESCE(NULLIF(partners.address, ''), NULLIF(c.address, ''), partners.address),
    contact = COALESCE(NULLIF(partners.contact, ''), NULLIF(c.contact, ''), partners.contact),
    phone   = COALESCE(NULLIF(partners.phone, ''),   NULLIF(c.phone, ''),   partners.phone),
    note    = COALESCE(NULLIF(partners.note, ''),    NULLIF(c.note, ''),    partners.note),
    is_active = CASE WHEN c.is_active = 1 THEN 1 ELSE partners.is_active END
FROM customers AS c
WHERE c.id = ? AND partners.id = ?)sql";

// The new row takes an id after the highest one, never a supplier's.
constexpr char SQL_INSERT_CUSTOMER[] = R"sql(
INSERT INTO partners (name, is_supplier, is_customer, tax_id, contact, phone, email, address, note,
                      is_active, created_at, updated_at)
SELECT name, 0, 1, tax_id, contact, phone, email, address, note, is_active, created_at, updated_at
FROM customers WHERE id = ?)sql";

constexpr char SQL_MAP_CUSTOMER[] = "INSERT INTO _customer_id_map (old_id, new_id) VALUES (?, ?)";

// The tables that may still reference the old registers, in rebuild order.
const QStringList REFERRING_TABLES = {QStringLiteral("items"), QStringLiteral("inventory_transactions"),
    QStringLiteral("work_orders"), QStringLiteral("serial_units")};
const QStringList CUSTOMER_ID_TABLES
    = {QStringLiteral("inventory_transactions"), QStringLiteral("work_orders"), QStringLiteral("serial_units")};

void exec(SQLite::Database &db, const QString &sql)
{
    db.exec(sql.toStdString());
}

void fold_customers(SQLite::Database &db)
{
    db.exec(SQL_CREATE_ID_MAP);
    std::vector<qint64> ids;
    {
        SQLite::Statement query(db, "SELECT id FROM customers ORDER BY id");
        while (query.executeStep())
            ids.push_back(query.getColumn(0).getInt64());
    }
    SQLite::Statement same_name(db, SQL_SAME_NAME_PARTNER);
    SQLite::Statement merge(db, SQL_MERGE_CUSTOMER);
    SQLite::Statement insert(db, SQL_INSERT_CUSTOMER);
    SQLite::Statement map(db, SQL_MAP_CUSTOMER);
    int merged = 0;
    for (const qint64 customer_id : ids) {
        qint64 partner_id = 0;
        bind_all(same_name, customer_id);
        if (same_name.executeStep()) {
            partner_id = same_name.getColumn(0).getInt64();
            bind_all(merge, customer_id, partner_id);
            merge.exec();
            merge.reset();
            ++merged;
        } else {
            bind_all(insert, customer_id);
            insert.exec();
            insert.reset();
            partner_id = db.getLastInsertRowid();
        }
        same_name.reset();
        bind_all(map, customer_id, partner_id);
        map.exec();
        map.reset();
    }
    qCInfo(lcPartnerFold) << ids.size() << "customers folded," << merged << "into suppliers of the same name";
}

// One statement per table over the map: replacing ids pair by pair would
// chain (1 -> 3, then that 3 -> 4) and corrupt them. An id without a
// customer any more becomes null.
void remap_customer_ids(SQLite::Database &db)
{
    for (const QString &table : CUSTOMER_ID_TABLES) {
        if (!has_column(db, table, QStringLiteral("customer_id")))
            continue;
        const QString name = quote_identifier(table);
        // A new customer id is no edit of the row: keep its updated_at.
        SuspendedTriggers triggers(db, table);
        exec(db,
            "UPDATE " + name + " SET customer_id = (SELECT m.new_id FROM _customer_id_map AS m WHERE m.old_id = " + name
                + ".customer_id) WHERE customer_id IS NOT NULL");
        triggers.restore();
    }
}

}  // namespace

void fold_legacy_partners(SQLite::Database &db, const QByteArray &schema_script)
{
    const bool suppliers = db.tableExists(SUPPLIERS.toStdString());
    const bool customers = db.tableExists(CUSTOMERS.toStdString());
    if (!suppliers && !customers)
        return;

    // The tables refer to one another and to the photos that cascade from
    // them: with foreign keys on, none could be dropped without losing rows.
    // SQLite cannot switch them inside a transaction, so commit first.
    if (sqlite3_get_autocommit(db.getHandle()) == 0)
        db.exec("COMMIT");
    ForeignKeysOff foreign_keys_off(db);
    SQLite::Transaction txn(db, SQLite::TransactionBehavior::IMMEDIATE);

    if (suppliers)
        db.exec(SQL_FOLD_SUPPLIERS);
    if (customers) {
        fold_customers(db);
        remap_customer_ids(db);
    }

    SchemaReference reference(schema_script);
    for (const QString &table : REFERRING_TABLES) {
        if (!db.tableExists(table.toStdString()) || !references_any(db, table, {SUPPLIERS, CUSTOMERS}))
            continue;
        TableRebuild plan = reference.rebuild_of(table);
        plan.legacy_rename = true;
        rebuild_table(db, plan);
        qCInfo(lcPartnerFold).noquote() << table << "rebuilt to reference partners";
    }

    if (customers) {
        db.exec("DROP TABLE customers");
        db.exec("DROP TABLE _customer_id_map");
    }
    if (suppliers)
        db.exec("DROP TABLE suppliers");

    check_foreign_keys(db, QStringLiteral("partners 遷移後 foreign_key_check 失敗："));
    txn.commit();
    qCInfo(lcPartnerFold) << "suppliers and customers folded into partners";
}

}  // namespace tolvane
