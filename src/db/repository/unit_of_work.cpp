#include "db/repository/unit_of_work.h"

#include "models/errors.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <unordered_map>

namespace tolvane {

Q_LOGGING_CATEGORY(lcUnitOfWork, "db.repository.unit_of_work")

namespace {

// Open scopes per connection. SQLite 3.40 has no per-connection user data, so
// the handle is the key; an entry lives only while a scope is open on it.
std::mutex registry_mutex;
std::unordered_map<sqlite3 *, int> open_depth;

int depth_of(sqlite3 *handle)
{
    std::lock_guard lock(registry_mutex);
    auto it = open_depth.find(handle);
    return it == open_depth.end() ? 0 : it->second;
}

void set_depth(sqlite3 *handle, int depth)
{
    std::lock_guard lock(registry_mutex);
    if (depth <= 0)
        open_depth.erase(handle);
    else
        open_depth[handle] = depth;
}

std::string savepoint_name(int level)
{
    return "tolvane_write_" + std::to_string(level);
}

bool transaction_active(sqlite3 *handle)
{
    return sqlite3_get_autocommit(handle) == 0;
}

[[noreturn]] void throw_lost()
{
    // SQLite rolls a whole transaction back on its own after some failures (disk
    // full, I/O error); whatever the scope wrote is gone and must not be reported
    // as stored, nor may later writes run outside it.
    throw RuntimeError(QCoreApplication::translate("WriteScope", "資料庫交易已被中止，這次的變更沒有儲存"));
}

}  // namespace

WriteScope::WriteScope(SQLite::Database &db)
    : db_(&db)
{
    sqlite3 *handle = db.getHandle();
    const int depth = depth_of(handle);
    if (depth > 0 && !transaction_active(handle))
        throw_lost();
    level_ = depth + 1;
    if (depth == 0 && !transaction_active(handle)) {
        db.exec("BEGIN IMMEDIATE");
        kind_ = Kind::Begin;
    } else {
        // Inside our own scope, or inside a transaction the caller opened by hand:
        // join it and leave the commit to its owner.
        db.exec("SAVEPOINT " + savepoint_name(level_));
        kind_ = Kind::Savepoint;
    }
    set_depth(handle, level_);
}

WriteScope::WriteScope(WriteScope &&other) noexcept
    : db_(other.db_)
    , kind_(other.kind_)
    , level_(other.level_)
{
    other.kind_ = Kind::Done;
}

WriteScope::~WriteScope()
{
    rollback();
}

void WriteScope::commit()
{
    if (kind_ == Kind::Done)
        return;
    sqlite3 *handle = db_->getHandle();
    if (depth_of(handle) != level_) {
        // An inner scope is still open (a unit of work moved out of its block and
        // kept alive): committing now would store its unfinished writes.
        qCCritical(lcUnitOfWork) << "commit with an inner write scope still open";
        throw RuntimeError(QCoreApplication::translate("WriteScope", "內層的資料庫交易尚未結束，無法提交"));
    }
    if (!transaction_active(handle)) {
        kind_ = Kind::Done;
        set_depth(handle, level_ - 1);
        throw_lost();
    }
    if (kind_ == Kind::Begin)
        db_->exec("COMMIT");  // on failure the scope stays open and the destructor rolls back
    else
        db_->exec("RELEASE " + savepoint_name(level_));
    kind_ = Kind::Done;
    set_depth(handle, level_ - 1);
}

void WriteScope::rollback() noexcept
{
    if (kind_ == Kind::Done)
        return;
    const Kind kind = kind_;
    kind_ = Kind::Done;
    sqlite3 *handle = db_->getHandle();
    if (depth_of(handle) < level_)
        return;  // an outer scope already rolled everything back
    if (transaction_active(handle)) {
        int rc = SQLITE_OK;
        if (kind == Kind::Begin) {
            rc = db_->tryExec("ROLLBACK");
        } else {
            const std::string name = savepoint_name(level_);
            rc = db_->tryExec(("ROLLBACK TO " + name).c_str());
            if (rc == SQLITE_OK)
                rc = db_->tryExec(("RELEASE " + name).c_str());
        }
        if (rc != SQLITE_OK)
            qCWarning(lcUnitOfWork) << "rollback failed:" << sqlite3_errmsg(handle);
    }
    set_depth(handle, level_ - 1);
}

bool write_scope_open(SQLite::Database &db)
{
    return depth_of(db.getHandle()) > 0;
}

}  // namespace tolvane
