/*
 * Stores and reads the rows that tie a photo file to its owner: a work order, an inventory
 * transaction or an item. The public add and list methods come in threes that differ only in the
 * owner column they pass on; insert and list_by build the SQL around that column name and bind the
 * values. Writes run inside in_write_scope, and an added row is read back through get, so the
 * caller receives what the database stored.
 */
#include "db/repository/attachment_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

namespace tolvane {

namespace {

constexpr const char *SQL_COLUMNS
    = "SELECT id, work_order_id, inventory_transaction_id, item_id, file_path, caption, created_at "
      "FROM attachments";

// The owner column names are fixed by the callers below, never taken from input.
constexpr const char *WORK_ORDER_COLUMN = "work_order_id";
constexpr const char *TRANSACTION_COLUMN = "inventory_transaction_id";
constexpr const char *ITEM_COLUMN = "item_id";

}  // namespace

Attachment AttachmentRepository::add(
    qint64 work_order_id, const QString &file_path, const std::optional<QString> &caption)
{
    return insert(WORK_ORDER_COLUMN, work_order_id, file_path, caption);
}

Attachment AttachmentRepository::add_for_transaction(
    qint64 transaction_id, const QString &file_path, const std::optional<QString> &caption)
{
    return insert(TRANSACTION_COLUMN, transaction_id, file_path, caption);
}

Attachment AttachmentRepository::add_for_item(
    qint64 item_id, const QString &file_path, const std::optional<QString> &caption)
{
    return insert(ITEM_COLUMN, item_id, file_path, caption);
}

// A column name cannot be a bound parameter, so owner_column is joined into the statement text
// while the three values are bound. The other two owner columns are not named in the INSERT and
// take their defaults.
Attachment AttachmentRepository::insert(
    const char *owner_column, qint64 owner_id, const QString &file_path, const std::optional<QString> &caption)
{
    const std::string sql
        = std::string("INSERT INTO attachments (") + owner_column + ", file_path, caption) VALUES (?, ?, ?)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement statement(_db, sql);
        bind_all(statement, owner_id, file_path, caption);
        statement.exec();
        return static_cast<qint64>(_db.getLastInsertRowid());
    });
    // Read back by id because id and created_at are not part of the INSERT; the dereference relies
    // on the row just written being there.
    return *get(id);
}

std::optional<Attachment> AttachmentRepository::get(qint64 attachment_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, attachment_id);
    if (!query.executeStep())
        return std::nullopt;
    return attachment_from_row(query);
}

QList<Attachment> AttachmentRepository::list_by_work_order(qint64 work_order_id)
{
    return list_by(WORK_ORDER_COLUMN, work_order_id);
}

QList<Attachment> AttachmentRepository::list_by_transaction(qint64 transaction_id)
{
    return list_by(TRANSACTION_COLUMN, transaction_id);
}

QList<Attachment> AttachmentRepository::list_by_item(qint64 item_id)
{
    return list_by(ITEM_COLUMN, item_id);
}

QList<Attachment> AttachmentRepository::list_by(const char *owner_column, qint64 owner_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE " + owner_column + " = ? ORDER BY created_at, id");
    bind_all(query, owner_id);
    QList<Attachment> attachments;
    while (query.executeStep())
        attachments.append(attachment_from_row(query));
    return attachments;
}

QSet<qint64> AttachmentRepository::transaction_ids_with_attachments()
{
    // Rows with another kind of owner have no transaction id. Without the NULL filter they would
    // put a 0 into the set, since SQLite reads NULL as the integer 0.
    SQLite::Statement query(_db,
        "SELECT DISTINCT inventory_transaction_id FROM attachments "
        "WHERE inventory_transaction_id IS NOT NULL");
    QSet<qint64> ids;
    while (query.executeStep())
        ids.insert(query.getColumn(0).getInt64());
    return ids;
}

void AttachmentRepository::delete_(qint64 attachment_id)
{
    // An id that matches no row deletes nothing and raises no error.
    in_write_scope(_db, [&] {
        SQLite::Statement remove(_db, "DELETE FROM attachments WHERE id = ?");
        bind_all(remove, attachment_id);
        remove.exec();
    });
}

}  // namespace tolvane
