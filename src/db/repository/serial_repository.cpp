/*
 * Stores and looks up serial-numbered units and moves them from in stock to sold or scrapped.
 * Numbers are trimmed both when stored and when looked up, so the two sides match. Writes run
 * through in_write_scope and then read the row back with get(), so callers receive what the
 * database holds. The reads share one column list and the serial_from_row mapper.
 */
#include "db/repository/serial_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"
#include "services/text_rules.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstring>

namespace tolvane {

namespace {

// The selected columns are what serial_from_row receives from every read here, so a change to this
// list has to be matched in the mapper.
constexpr const char *SQL_COLUMNS
    = "SELECT id, item_id, serial_no, status, purchase_txn_id, sale_txn_id, customer_id, sold_at, received_at, note"
      " FROM serial_units";

// For queries that match at most one row, by id or by unique serial number; a further row would be
// ignored.
std::optional<ItemSerial> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return serial_from_row(query);
}

// Only the unique index on the serial number means "exists already"; a missing
// item or any other refusal is a different fault and must not read as one.
bool is_duplicate_serial(const SQLite::Exception &error)
{
    // The code alone would also fit another unique index, so the message is searched too: SQLite
    // names the table and column that failed in it.
    return error.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE
        && std::strstr(error.what(), "serial_units.serial_no") != nullptr;
}

}  // namespace

ItemSerial SerialRepository::add(
    qint64 item_id, const QString &serial_no, std::optional<qint64> purchase_txn_id, const std::optional<QString> &note)
{
    const QString serial = trimmed_text(serial_no);
    if (serial.isEmpty())
        throw ValidationError(tr("序號不可空白"));
    static constexpr const char *SQL
        = "INSERT INTO serial_units (item_id, serial_no, status, purchase_txn_id, note) VALUES (?, ?, ?, ?, ?)";
    qint64 id = 0;
    // The try surrounds the write scope, so the exception has already left the scope when it is
    // translated below.
    try {
        id = in_write_scope(_db, [&] {
            SQLite::Statement insert(_db, SQL);
            bind_all(insert, item_id, serial, QString::fromLatin1(STATUS_IN_STOCK), purchase_txn_id, note);
            insert.exec();
            return static_cast<qint64>(_db.getLastInsertRowid());
        });
    } catch (const SQLite::Exception &error) {
        // A bare throw passes the original exception on with its type and error code intact.
        if (!is_duplicate_serial(error))
            throw;
        throw ValidationError(fill_named(tr("序號「{serial}」已存在"), {{u"serial", serial}}));
    }
    return *get(id);
}

QList<ItemSerial> SerialRepository::add_many(
    qint64 item_id, const QStringList &serial_nos, std::optional<qint64> purchase_txn_id)
{
    QList<ItemSerial> stored;
    stored.reserve(serial_nos.size());
    // Numbers are checked one by one as they are stored, so a repeat within the list fails too:
    // with "A", "B", " A " the third is trimmed to "A" and refused after A and B were written.
    for (const QString &serial_no : serial_nos)
        stored.append(add(item_id, serial_no, purchase_txn_id));
    return stored;
}

std::optional<ItemSerial> SerialRepository::get(qint64 serial_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, serial_id);
    return first(query);
}

std::optional<ItemSerial> SerialRepository::get_by_serial(const QString &serial_no)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE serial_no = ?");
    bind_all(query, trimmed_text(serial_no));
    return first(query);
}

QList<ItemSerial> SerialRepository::list_by_item(qint64 item_id, const std::optional<QString> &status)
{
    SQLite::Statement query(
        _db, std::string(SQL_COLUMNS) + " WHERE item_id = ? AND (? IS NULL OR status = ?) ORDER BY id DESC");
    // The status is bound twice because each plain ? is a parameter of its own. Without a status
    // both are NULL, the IS NULL test holds and the filter drops out.
    bind_all(query, item_id, status, status);
    QList<ItemSerial> units;
    while (query.executeStep())
        units.append(serial_from_row(query));
    return units;
}

QList<ItemSerial> SerialRepository::list_in_stock(qint64 item_id)
{
    return list_by_item(item_id, QString::fromLatin1(STATUS_IN_STOCK));
}

ItemSerial SerialRepository::mark_sold(qint64 serial_id, std::optional<qint64> sale_txn_id,
    std::optional<qint64> customer_id, const std::optional<QString> &sold_at)
{
    static constexpr const char *SQL
        = "UPDATE serial_units SET status = ?, sale_txn_id = ?, customer_id = ?, sold_at = ? WHERE id = ?";
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, SQL);
        bind_all(update, QString::fromLatin1(STATUS_SOLD), sale_txn_id, customer_id, sold_at, serial_id);
        // exec() returns the number of rows matched, and SQLite counts a row even if its values
        // stay the same. Zero therefore means an unknown id, and marking a sold unit again is no
        // error.
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的序號不存在"));
    });
    return *get(serial_id);
}

ItemSerial SerialRepository::mark_scrapped(qint64 serial_id)
{
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, "UPDATE serial_units SET status = ? WHERE id = ?");
        bind_all(update, QString::fromLatin1(STATUS_SCRAPPED), serial_id);
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的序號不存在"));
    });
    // The update above matched a row, so get() has one to return and the dereference holds.
    return *get(serial_id);
}

qint64 SerialRepository::count_in_stock(qint64 item_id)
{
    SQLite::Statement query(_db, "SELECT COUNT(*) FROM serial_units WHERE item_id = ? AND status = ?");
    bind_all(query, item_id, QString::fromLatin1(STATUS_IN_STOCK));
    // COUNT(*) gives one row even when nothing matches, so the result of the step needs no test.
    query.executeStep();
    return query.getColumn(0).getInt64();
}

}  // namespace tolvane
