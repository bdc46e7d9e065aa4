/*
 * Remembers input values per field and returns them newest first, with the row id as the measure
 * of recency. remember stores the trimmed text; list_values and most_recent read by descending id,
 * so no timestamp is involved.
 */
#include "db/repository/field_option_repository.h"

#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "services/text_rules.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tolvane {

void FieldOptionRepository::remember(const QString &field, const QString &value)
{
    const QString trimmed = trimmed_text(value);
    if (trimmed.isEmpty())
        return;
    // REPLACE deletes the old pair and inserts a new row, whose id is larger
    // than every id left in the table.
    static constexpr const char *SQL = "INSERT OR REPLACE INTO field_options (field, value) VALUES (?, ?)";
    in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_all(insert, field, trimmed);
        insert.exec();
    });
}

QList<QString> FieldOptionRepository::list_values(const QString &field)
{
    // With pcs at id 4 and box at id 5, remembering pcs again moves it to id 6, and the list
    // changes from box, pcs to pcs, box.
    SQLite::Statement query(_db, "SELECT value FROM field_options WHERE field = ? ORDER BY id DESC");
    bind_all(query, field);
    QList<QString> values;
    while (query.executeStep())
        values.append(column_text(query.getColumn(0)));
    return values;
}

std::optional<QString> FieldOptionRepository::most_recent(const QString &field)
{
    SQLite::Statement query(_db, "SELECT value FROM field_options WHERE field = ? ORDER BY id DESC LIMIT 1");
    bind_all(query, field);
    // A field with nothing remembered gives nullopt, not an empty text.
    if (!query.executeStep())
        return std::nullopt;
    return column_text(query.getColumn(0));
}

void FieldOptionRepository::delete_(const QString &field, const QString &value)
{
    in_write_scope(_db, [&] {
        // A pair that is not stored is no error; the DELETE then matches nothing.
        SQLite::Statement remove(_db, "DELETE FROM field_options WHERE field = ? AND value = ?");
        bind_all(remove, field, value);
        remove.exec();
    });
}

}  // namespace tolvane
