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

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(WriteScope)
};
}  // namespace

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
    throw RuntimeError(Tr::tr("資料庫交易已被中止，這次的變更沒有儲存"));
}

}  // namespace

WriteScope::WriteScope(SQLite::Database &db)
    : _db(&db)
{
    sqlite3 *handle = db.getHandle();
    const int depth = depth_of(handle);
    if (depth > 0 && !transaction_active(handle))
        throw_lost();
    _level = depth + 1;
    if (depth == 0 && !transaction_active(handle)) {
        db.exec("BEGIN IMMEDIATE");
        _kind = Kind::Begin;
    } else {
        // Inside our own scope, or inside a transaction the caller opened by hand:
        // join it and leave the commit to its owner.
        db.exec("SAVEPOINT " + savepoint_name(_level));
        _kind = Kind::Savepoint;
    }
    set_depth(handle, _level);
}

WriteScope::WriteScope(WriteScope &&other) noexcept
    : _db(other._db)
    , _kind(other._kind)
    , _level(other._level)
{
    other._kind = Kind::Done;
}

WriteScope::~WriteScope()
{
    rollback();
}

void WriteScope::commit()
{
    if (_kind == Kind::Done)
        return;
    sqlite3 *handle = _db->getHandle();
    if (depth_of(handle) != _level) {
        // An inner scope is still open (a unit of work moved out of its block and
        // kept alive): committing now would store its unfinished writes.
        qCCritical(lcUnitOfWork) << "commit with an inner write scope still open";
        throw RuntimeError(Tr::tr("內層的資料庫交易尚未結束，無法提交"));
    }
    if (!transaction_active(handle)) {
        _kind = Kind::Done;
        set_depth(handle, _level - 1);
        throw_lost();
    }
    if (_kind == Kind::Begin)
        _db->exec("COMMIT");  // on failure the scope stays open and the destructor rolls back
    else
        _db->exec("RELEASE " + savepoint_name(_level));
    _kind = Kind::Done;
    set_depth(handle, _level - 1);
}

void WriteScope::rollback() noexcept
{
    if (_kind == Kind::Done)
        return;
    const Kind kind = _kind;
    _kind = Kind::Done;
    sqlite3 *handle = _db->getHandle();
    if (depth_of(handle) < _level)
        return;  // an outer scope already rolled everything back
    if (transaction_active(handle)) {
        int rc = SQLITE_OK;
        if (kind == Kind::Begin) {
            rc = _db->tryExec("ROLLBACK");
        } else {
            const std::string name = savepoint_name(_level);
            rc = _db->tryExec(("ROLLBACK TO " + name).c_str());
            if (rc == SQLITE_OK)
                rc = _db->tryExec(("RELEASE " + name).c_str());
        }
        if (rc != SQLITE_OK)
            qCWarning(lcUnitOfWork) << "rollback failed:" << sqlite3_errmsg(handle);
    }
    set_depth(handle, _level - 1);
}

bool write_scope_open(SQLite::Database &db)
{
    return depth_of(db.getHandle()) > 0;
}

}  // namespace tolvane
