#pragma once

#include "support/test_env.h"

#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <memory>

namespace tolvane::test {

// A fresh data folder with an initialised database (schema.sql of the source
// tree) and one open connection to it, closed before the folder goes away.
class DbTest : public DataDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    SQLite::Database &db() { return *_db; }
    QString db_path() const { return path(QStringLiteral("inventory.db")); }
    // Closes the fixture's connection, e.g. before replacing the file.
    void close_db() { _db.reset(); }
    void reopen_db();

private:
    std::unique_ptr<SQLite::Database> _db;
};

// Every schema object as "type name: sql", sorted; internal objects included.
QStringList schema_snapshot(SQLite::Database &db);

// Every row of every table as "table: v1|v2|...", in table and rowid order.
QStringList data_snapshot(SQLite::Database &db);

}  // namespace tolvane::test
