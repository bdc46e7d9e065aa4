#pragma once

#include <type_traits>
#include <utility>

namespace SQLite {
class Database;
}

namespace tolvane {

// The transaction of one repository write. The outermost scope on a connection
// runs BEGIN IMMEDIATE and COMMIT; a scope opened while another is open on the
// same connection (a write inside a unit of work, or a write calling another
// write) becomes a savepoint, so only the outermost scope ever commits. A scope
// left without commit() - an exception, an early return - rolls back its own
// part and nothing else. The nesting state belongs to the connection, so every
// repository on it shares it. GUI thread only, like the connection.
class WriteScope {
public:
    explicit WriteScope(SQLite::Database &db);
    ~WriteScope();

    WriteScope(WriteScope &&other) noexcept;
    WriteScope &operator=(WriteScope &&) = delete;
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;

    // Outermost: COMMIT; nested: RELEASE the savepoint. Call once, at the end.
    void commit();

private:
    enum class Kind { Begin, Savepoint, Done };
    void rollback() noexcept;

    SQLite::Database *_db;
    Kind _kind;
    int _level;  // 1 for the outermost scope
};

// Runs body inside a WriteScope and commits when it returns normally.
template <typename Body> auto in_write_scope(SQLite::Database &db, Body &&body)
{
    WriteScope scope(db);
    if constexpr (std::is_void_v<decltype(body())>) {
        std::forward<Body>(body)();
        scope.commit();
    } else {
        auto result = std::forward<Body>(body)();
        scope.commit();
        return result;
    }
}

// A caller-held transaction around several repository writes (one staged
// purchase, sale or transfer): every write made while it is open joins it, and
// nothing is stored until commit(). Destroyed without commit() it rolls back.
class UnitOfWork {
public:
    explicit UnitOfWork(SQLite::Database &db)
        : _scope(db)
    {
    }
    UnitOfWork(UnitOfWork &&) noexcept = default;
    UnitOfWork &operator=(UnitOfWork &&) = delete;

    void commit() { _scope.commit(); }

private:
    WriteScope _scope;
};

// True while a WriteScope or UnitOfWork is open on db.
bool write_scope_open(SQLite::Database &db);

}  // namespace tolvane
