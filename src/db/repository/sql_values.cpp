/*
 * Converts between Qt values and SQLite statements: the bind_value overloads carry values in, the
 * column_ functions read them out, and two helpers prepare text for LIKE and json_each. NULL
 * becomes an empty optional, except in column_text, which returns a null string.
 */
#include "db/repository/sql_values.h"

#include <SQLiteCpp/Column.h>

namespace tolvane {

void bind_value(SQLite::Statement &stmt, int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The explicit length keeps text with embedded null characters whole.
    stmt.bind(index, std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void bind_value(SQLite::Statement &stmt, int index, qint64 value)
{
    // qint64 and int64_t can be different types of the same size; the cast selects one bind
    // overload.
    stmt.bind(index, static_cast<int64_t>(value));
}

void bind_value(SQLite::Statement &stmt, int index, int value)
{
    stmt.bind(index, static_cast<int32_t>(value));
}

void bind_value(SQLite::Statement &stmt, int index, double value)
{
    stmt.bind(index, value);
}

void bind_value(SQLite::Statement &stmt, int index, bool value)
{
    stmt.bind(index, static_cast<int32_t>(value ? 1 : 0));
}

QString column_text(const SQLite::Column &column)
{
    if (column.isNull())
        return {};
    // getText first: it makes SQLite convert the value, then getBytes is its length.
    const char *text = column.getText();
    return QString::fromUtf8(text, column.getBytes());
}

std::optional<QString> column_optional_text(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return column_text(column);
}

std::optional<qint64> column_optional_int(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return static_cast<qint64>(column.getInt64());
}

std::optional<double> column_optional_real(const SQLite::Column &column)
{
    if (column.isNull())
        return std::nullopt;
    return column.getDouble();
}

QString escape_like(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar ch : text) {
        // The backslash is escaped as well, since it is the escape character: 5%_a becomes 5\%\_a.
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            escaped += u'\\';
        escaped += ch;
    }
    return escaped;
}

std::string id_array_json(const QSet<qint64> &ids)
{
    std::string text = "[";
    for (const qint64 id : ids) {
        // Longer than the opening bracket means an id is already there, so a comma is due; an
        // empty set gives [].
        if (text.size() > 1)
            text += ',';
        text += std::to_string(id);
    }
    text += ']';
    return text;
}

}  // namespace tolvane
