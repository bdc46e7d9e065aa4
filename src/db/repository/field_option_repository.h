#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// Keys of the remembered input values (the field column of field_options).
inline const QString FIELD_UNIT = QStringLiteral("unit");
inline const QString FIELD_LOCATION = QStringLiteral("location");
inline const QString FIELD_OPERATOR = QStringLiteral("operator");

// Values the entry screens used, offered again newest first. One row per
// (field, value); storing a pair again gives it a new, larger id, which is
// what "most recent" means here.
class FieldOptionRepository {
public:
    explicit FieldOptionRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    // Trims the value; a blank one is ignored without touching the database.
    void remember(const QString &field, const QString &value);
    QList<QString> list_values(const QString &field);
    std::optional<QString> most_recent(const QString &field);
    // Deletes exactly this value (not trimmed).
    void delete_(const QString &field, const QString &value);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
