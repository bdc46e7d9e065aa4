/*
 * Owns one sqlite3 statement from constructor to destructor. Bind values first, then call step()
 * until it returns false, reading columns only while it has just returned true. To run it again,
 * call reset() before binding, because sqlite3 refuses new values on a statement that is mid-run.
 */
#pragma once

// The floors' statement: prepared per call through the sqlite3 C API, as the
// repositories prepare theirs, with plain column readers.

#include <QString>
#include <sqlite3.h>

#include <optional>
#include <stdexcept>

namespace tolvane::bench {

class RawStatement {
public:
    RawStatement(sqlite3 *db, const char *sql)
        : _db(db)
    {
        // A throw here skips the destructor; sqlite3 leaves _stmt null on error, so there is
        // nothing to finalize.
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(_stmt); }
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // Parameters count from 1, while the column readers below count from 0.
    RawStatement &bind(int i, qint64 v)
    {
        sqlite3_bind_int64(_stmt, i, v);
        return *this;
    }
    RawStatement &bind(int i, double v)
    {
        sqlite3_bind_double(_stmt, i, v);
        return *this;
    }
    RawStatement &bind(int i, const QString &v)
    {
        const QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes sqlite3 copy the bytes, since utf8 is gone once this returns.
        sqlite3_bind_text(_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void reset() { sqlite3_reset(_stmt); }
    // Every parameter back to NULL, for a statement bound again with some left out.
    void clear_bindings() { sqlite3_clear_bindings(_stmt); }
    bool step()
    {
        const int rc = sqlite3_step(_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(_db));
        return rc == SQLITE_ROW;
    }
    int columns() const { return sqlite3_column_count(_stmt); }
    bool null(int i) const { return sqlite3_column_type(_stmt, i) == SQLITE_NULL; }
    qint64 i64(int i) const { return sqlite3_column_int64(_stmt, i); }
    double f64(int i) const { return sqlite3_column_double(_stmt, i); }
    QString text(int i) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, i));
        // The byte count is asked after the text call, so it measures the UTF-8 form.
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(_stmt, i)) : QString();
    }
    // Without the null check a NULL column would read as 0.
    std::optional<qint64> opt_i64(int i) const { return null(i) ? std::nullopt : std::optional(i64(i)); }
    std::optional<double> opt_f64(int i) const { return null(i) ? std::nullopt : std::optional(f64(i)); }
    std::optional<QString> opt_text(int i) const { return null(i) ? std::nullopt : std::optional(text(i)); }

private:
    sqlite3 *_db;
    sqlite3_stmt *_stmt = nullptr;
};

}  // namespace tolvane::bench
