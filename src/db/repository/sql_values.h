#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>

namespace tolvane {

// Binding record values to statement parameters: text as UTF-8, flags as 0/1,
// an empty optional as NULL. Parameters are numbered from 1.
void bind_value(SQLite::Statement &stmt, int index, const QString &value);
void bind_value(SQLite::Statement &stmt, int index, qint64 value);
void bind_value(SQLite::Statement &stmt, int index, int value);
void bind_value(SQLite::Statement &stmt, int index, double value);
void bind_value(SQLite::Statement &stmt, int index, bool value);

template <typename T> void bind_value(SQLite::Statement &stmt, int index, const std::optional<T> &value)
{
    if (value)
        bind_value(stmt, index, *value);
    else
        stmt.bind(index);
}

// Binds the values to parameters 1, 2, 3... in order.
template <typename... Values> void bind_all(SQLite::Statement &stmt, const Values &...values)
{
    int index = 1;
    (bind_value(stmt, index++, values), ...);
}

// Plain values of a result column (for counts, sums and ids; records come from
// the mappers). A NULL text reads as an empty string.
QString column_text(const SQLite::Column &column);
std::optional<QString> column_optional_text(const SQLite::Column &column);
std::optional<qint64> column_optional_int(const SQLite::Column &column);
std::optional<double> column_optional_real(const SQLite::Column &column);

// Escapes \, % and _ so that a LIKE pattern built around text matches it
// literally; use with ESCAPE '\'.
QString escape_like(const QString &text);

// The ids as one JSON array text, bound as a single parameter and read with
// "IN (SELECT value FROM json_each(?))", so a list of any length needs one
// statement and no SQL built from values.
std::string id_array_json(const QSet<qint64> &ids);

}  // namespace tolvane
