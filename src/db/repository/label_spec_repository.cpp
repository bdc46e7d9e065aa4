/*
 * Keeps label sheets in label_specs and turns rows back into LabelSpec values. Reads share one
 * SELECT and pass through label_spec_from_row, so a stored sheet is checked again each time it is
 * loaded. Writes run inside in_write_scope, and add reads its new row back so the caller gets what
 * was stored.
 */
#include "db/repository/label_spec_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tolvane {

namespace {

// label_spec_from_row looks fields up by name, so a column dropped here makes every read throw.
// The id must stay first because list_readable takes it by position.
constexpr const char *SQL_COLUMNS
    = "SELECT id, name, page_width_mm, page_height_mm, label_width_mm, label_height_mm, columns, rows,"
      " margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm, created_at FROM label_specs";

std::optional<LabelSpec> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return label_spec_from_row(query);
}

}  // namespace

// The spec's own id and created_at are not written; the returned copy carries the stored ones.
LabelSpec LabelSpecRepository::add(const LabelSpec &spec)
{
    static constexpr const char *SQL
        = "INSERT INTO label_specs (name, page_width_mm, page_height_mm, label_width_mm, label_height_mm,"
          " columns, rows, margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_all(insert, spec.name(), spec.page_width_mm(), spec.page_height_mm(), spec.label_width_mm(),
            spec.label_height_mm(), spec.columns(), spec.rows(), spec.margin_top_mm(), spec.margin_left_mm(),
            spec.gap_x_mm(), spec.gap_y_mm());
        insert.exec();
        // Read before any other insert on this connection can replace the value.
        return static_cast<qint64>(_db.getLastInsertRowid());
    });
    return *get(id);
}

std::optional<LabelSpec> LabelSpecRepository::get(qint64 spec_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, spec_id);
    return first(query);
}

std::optional<LabelSpec> LabelSpecRepository::get_by_name(const QString &name)
{
    // If several sheets share a name, the lowest id wins.
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE name = ? ORDER BY id LIMIT 1");
    bind_all(query, name);
    return first(query);
}

QList<LabelSpec> LabelSpecRepository::list_all()
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " ORDER BY name, id");
    QList<LabelSpec> specs;
    while (query.executeStep())
        specs.append(label_spec_from_row(query));
    return specs;
}

QList<LabelSpec> LabelSpecRepository::list_readable(const std::function<void(qint64 id, const QString &error)> &skipped)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " ORDER BY name, id");
    QList<LabelSpec> specs;
    while (query.executeStep()) {
        // The try sits inside the loop, so a bad row is reported and the next one is still read.
        try {
            specs.append(label_spec_from_row(query));
        } catch (const Error &error) {
            // The statement still stands on the failed row, so its id can be read although no
            // LabelSpec was built.
            skipped(query.getColumn(0).getInt64(), error.message());
        }
    }
    return specs;
}

void LabelSpecRepository::delete_(qint64 spec_id)
{
    in_write_scope(_db, [&] {
        SQLite::Statement remove(_db, "DELETE FROM label_specs WHERE id = ?");
        bind_all(remove, spec_id);
        remove.exec();
    });
}

}  // namespace tolvane
