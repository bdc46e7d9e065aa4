#pragma once

#include "models/label_spec.h"

#include <QList>
#include <QString>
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
    // A missing id is no error.
    void delete_(qint64 spec_id);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
