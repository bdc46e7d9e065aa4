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

// Item categories. Purchase entry creates them on the fly; one that items use
// can be renamed or recoded but never deleted.
class CategoryRepository {
    Q_DECLARE_TR_FUNCTIONS(CategoryRepository)

public:
    explicit CategoryRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    Category add(const Category &category);
    std::optional<Category> get(qint64 category_id);
    std::optional<Category> get_by_name(const QString &name);
    Category get_or_create(const QString &name);
    // Ordered by name (code-point order).
    QList<Category> list_all();
    Category update(const Category &category);
    // Items in the category, active or not.
    qint64 item_count(qint64 category_id);
    // Whether any item belongs to the category; stops at the first.
    bool has_items(qint64 category_id);
    void delete_(qint64 category_id);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
