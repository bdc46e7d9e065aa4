/*
 * Reads and writes item categories and refuses to delete one that still has items. add and update
 * write inside in_write_scope and then return the row as get reads it back, while get_or_create
 * chains get_by_name and add. Refusals are raised as ValidationError with translated text.
 */
#include "db/repository/category_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tolvane {

namespace {

constexpr const char *SQL_COLUMNS = "SELECT id, name, code, created_at FROM categories";

std::optional<Category> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return category_from_row(query);
}

}  // namespace

Category CategoryRepository::add(const Category &category)
{
    static constexpr const char *SQL = "INSERT INTO categories (name, code) VALUES (?, ?)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_all(insert, category.name, category.code);
        insert.exec();
        return static_cast<qint64>(_db.getLastInsertRowid());
    });
    return *get(id);
}

std::optional<Category> CategoryRepository::get(qint64 category_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, category_id);
    return first(query);
}

std::optional<Category> CategoryRepository::get_by_name(const QString &name)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE name = ? ORDER BY id LIMIT 1");
    bind_all(query, name);
    return first(query);
}

// The name is matched exactly as passed, with no trimming here. A new category gets only the name;
// its code stays at the default of Category.
Category CategoryRepository::get_or_create(const QString &name)
{
    if (auto existing = get_by_name(name))
        return *existing;
    return add(Category {name});
}

QList<Category> CategoryRepository::list_all()
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " ORDER BY name, id");
    QList<Category> categories;
    while (query.executeStep())
        categories.append(category_from_row(query));
    return categories;
}

Category CategoryRepository::update(const Category &category)
{
    if (!category.id)
        throw ValidationError(tr("更新的分類必須帶 id"));
    static constexpr const char *SQL = "UPDATE categories SET name = ?, code = ? WHERE id = ?";
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, SQL);
        bind_all(update, category.name, category.code, *category.id);
        // SQLite counts the rows matched, not the values altered, so saving an unchanged category
        // passes and zero means the id is unknown. Throwing here also keeps the dereference of get
        // below from meeting an empty result.
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的分類不存在"));
    });
    return *get(*category.id);
}

qint64 CategoryRepository::item_count(qint64 category_id)
{
    SQLite::Statement query(_db, "SELECT COUNT(*) FROM items WHERE category_id = ?");
    bind_all(query, category_id);
    // COUNT yields one row even without matches, so the step needs no test; an unknown category
    // gives 0.
    query.executeStep();
    return query.getColumn(0).getInt64();
}

bool CategoryRepository::has_items(qint64 category_id)
{
    SQLite::Statement query(_db, "SELECT EXISTS (SELECT 1 FROM items WHERE category_id = ?)");
    bind_all(query, category_id);
    query.executeStep();
    return query.getColumn(0).getInt() != 0;
}

void CategoryRepository::delete_(qint64 category_id)
{
    in_write_scope(_db, [&] {
        // Tested in the same write scope as the DELETE and before it, so a category in use raises
        // with nothing deleted.
        if (has_items(category_id))
            throw ValidationError(tr("此分類已有料件歸屬，無法刪除（請改名或清空代碼）"));
        SQLite::Statement remove(_db, "DELETE FROM categories WHERE id = ?");
        bind_all(remove, category_id);
        remove.exec();
    });
}

}  // namespace tolvane
