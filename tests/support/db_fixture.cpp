/*
 * Gives each database test a freshly initialised file with one open connection, and turns a
 * database into sorted or ordered text lines that tests can compare. Set-up builds the file before
 * opening it, and tear-down closes the connection before the folder is removed. The snapshots only
 * read.
 */
#include "support/db_fixture.h"

#include "db/connection.h"
#include "db/init_db.h"

#include <SQLiteCpp/Statement.h>

namespace tolvane::test {

void DbTest::SetUp()
{
    DataDirTest::SetUp();
    try {
        initialize_database(db_path(), schema_path());
        reopen_db();
    } catch (const std::exception &error) {
        // A fatal failure in set-up keeps the test body from running, so db() is not used without
        // a connection.
        FAIL() << "initialising the test database failed: " << error.what();
    }
}

void DbTest::TearDown()
{
    _db.reset();
    DataDirTest::TearDown();
}

void DbTest::reopen_db()
{
    // Closes the old connection before the new one opens; the assignment alone would have both
    // open for a moment.
    _db.reset();
    _db = get_connection(db_path());
}

QStringList schema_snapshot(SQLite::Database &db)
{
    QStringList objects;
    SQLite::Statement query(db, "SELECT type, name, sql FROM sqlite_master");
    while (query.executeStep()) {
        // SQLite keeps no SQL for its automatic indexes, and getText gives an empty text for that
        // NULL, so their lines end after the colon.
        objects << QString::fromUtf8(query.getColumn(0).getText()) + " "
                + QString::fromUtf8(query.getColumn(1).getText()) + ": "
                + QString::fromUtf8(query.getColumn(2).getText());
    }
    objects.sort();
    return objects;
}

QStringList data_snapshot(SQLite::Database &db)
{
    QStringList tables;
    {
        SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (query.executeStep())
            tables << QString::fromUtf8(query.getColumn(0).getText());
    }
    QStringList rows;
    for (const QString &table : tables) {
        // Names come from the file itself; quoted as identifiers.
        const QString quoted = '"' + QString(table).replace('"', "\"\"") + '"';
        // Ordering by rowid makes the result repeatable, and needs every table to have one.
        SQLite::Statement query(db, QString("SELECT * FROM " + quoted + " ORDER BY rowid").toStdString());
        while (query.executeStep()) {
            QStringList values;
            for (int i = 0; i < query.getColumnCount(); ++i) {
                const SQLite::Column column = query.getColumn(i);
                values << (column.isNull() ? QStringLiteral("NULL") : QString::fromUtf8(column.getText()));
            }
            rows << table + ": " + values.join('|');
        }
    }
    return rows;
}

}  // namespace tolvane::test
