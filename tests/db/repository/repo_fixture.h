#pragma once

#include "db/connection.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "support/db_fixture.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace tolvane::test {

// The message of the ValidationError that call throws, or "<no error>".
inline QString validation_message(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ValidationError &error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

// An initialised database, Repositories on its connection, and a count of the
// transactions the connection has committed since SetUp.
class RepoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        _repos = std::make_unique<Repositories>(db());
        sqlite3_commit_hook(db().getHandle(), &RepoTest::on_commit, &_commits);
    }

    void TearDown() override
    {
        sqlite3_commit_hook(db().getHandle(), nullptr, nullptr);
        _repos.reset();
        DbTest::TearDown();
    }

    Repositories &repos() { return *_repos; }
    int commits() const { return _commits; }

    // Rows of a table as another connection sees them: only what is committed.
    qint64 committed_rows(const char *table)
    {
        auto other = get_connection(db_path());
        SQLite::Statement query(*other, std::string("SELECT COUNT(*) FROM ") + table);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

    qint64 rows(const char *table)
    {
        SQLite::Statement query(db(), std::string("SELECT COUNT(*) FROM ") + table);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

    Item item(const QString &sku, const QString &name = QStringLiteral("料件"))
    {
        Item i;
        i.sku = sku;
        i.name = name;
        return i;
    }

private:
    static int on_commit(void *counter)
    {
        ++*static_cast<int *>(counter);
        return 0;
    }

    std::unique_ptr<Repositories> _repos;
    int _commits = 0;
};

}  // namespace tolvane::test
