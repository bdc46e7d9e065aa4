#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>
#include <exception>

namespace tolvane {

inline constexpr qint64 LOG_MAX_BYTES = 1'000'000;
inline constexpr int LOG_BACKUP_COUNT = 3;

// Sends Qt's log messages (INFO and above) to logs_dir()/tolvane.log, rotated
// at LOG_MAX_BYTES with LOG_BACKUP_COUNT old files. Safe from any thread once
// installed; a second call adds nothing. TOLVANE_LOG_STDERR=1 also echoes each
// line to stderr. Throws RuntimeError when the folder or file cannot be made.
void configure_logging();

// Logs message at ERROR under category, with the exception's type and
// description (and any nested causes) on the following lines.
void log_exception(const QLoggingCategory &category, const QString &message, const std::exception &error);

// Logs a caught failure as log_exception does; one that is no std::exception
// gets the message alone.
void log_failure(const QLoggingCategory &category, const QString &what, const std::exception_ptr &failure);

// One log line, newline included: "yyyy-MM-dd HH:mm:ss,zzz LEVEL name: message".
QByteArray format_log_line(QtMsgType type, const char *category, const QString &message, const QDateTime &at);

// An append-only file that rolls over before a line when its size plus the
// line would reach max_bytes: name.2 -> name.3 (the old .3 dropped), .1 -> .2,
// the file -> .1. An empty file takes any line, so one oversized line cannot
// rotate the history away. Not thread-safe on its own.
class RotatingLogFile {
public:
    RotatingLogFile(QString path, qint64 max_bytes, int backup_count = LOG_BACKUP_COUNT);

    bool open();  // false when the file cannot be opened; errorString() says why
    QString errorString() const { return _file.errorString(); }
    void write_line(const QByteArray &line);

private:
    void roll_over();

    QString _path;
    qint64 _max_bytes;
    int _backup_count;
    QFile _file;
};

namespace logging_internal {
// configure_logging() on another folder and size limit, for tests.
void configure_logging_in(const QString &logs_dir, qint64 max_bytes);
// Removes the handler and closes the file so a test can configure afresh.
void reset_logging();
}  // namespace logging_internal

}  // namespace tolvane
