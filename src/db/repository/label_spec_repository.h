#pragma once

#include "models/label_spec.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// User-defined label sheets; the built-in sheets are never stored.
class LabelSpecRepository {
public:
    explicit LabelSpecRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    LabelSpec add(const LabelSpec &spec);
    std::optional<LabelSpec> get(qint64 spec_id);
    std::optional<LabelSpec> get_by_name(const QString &name);
    // Ordered by name (code-point order).
    QList<LabelSpec> list_all();
    // list_all() without the rows that fail the sheet's checks (a damaged or
    // restored file); each of those is passed to `skipped` with its message.
    QList<LabelSpec> list_readable(const std::function<void(qint64 id, const QString &error)> &skipped);
    // A missing id is no error.
    void delete_(qint64 spec_id);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
