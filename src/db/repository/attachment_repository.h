#pragma once

#include "models/records.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// Photo rows: each names its file (relative to the photo folder) and exactly
// one owner. The files themselves belong to services/attachments; deleting a
// row never touches its file.
class AttachmentRepository {
public:
    explicit AttachmentRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    Attachment add(
        qint64 work_order_id, const QString &file_path, const std::optional<QString> &caption = std::nullopt);
    Attachment add_for_transaction(
        qint64 transaction_id, const QString &file_path, const std::optional<QString> &caption = std::nullopt);
    Attachment add_for_item(
        qint64 item_id, const QString &file_path, const std::optional<QString> &caption = std::nullopt);
    std::optional<Attachment> get(qint64 attachment_id);
    // Oldest first (created_at, then id): the order the photo strips show.
    QList<Attachment> list_by_work_order(qint64 work_order_id);
    QList<Attachment> list_by_transaction(qint64 transaction_id);
    QList<Attachment> list_by_item(qint64 item_id);
    // Ledger rows owning at least one photo, in one query for whole lists.
    QSet<qint64> transaction_ids_with_attachments();
    // The row only; the caller removes the file afterwards.
    void delete_(qint64 attachment_id);

private:
    Attachment insert(
        const char *owner_column, qint64 owner_id, const QString &file_path, const std::optional<QString> &caption);
    QList<Attachment> list_by(const char *owner_column, qint64 owner_id);

    SQLite::Database &_db;
};

}  // namespace tolvane
