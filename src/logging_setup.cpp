/*
 * Installs a Qt message handler that formats messages above debug level and appends them to a
 * rotating file, echoing to stderr on request. One LogState, guarded by its mutex, holds the file
 * and the displaced handler: configuring fills it, resetting empties it, and handle_message reads
 * it on whichever thread logs. Exceptions take the same road, since log_exception turns the
 * exception and its nested causes into text and emits an ordinary critical message.
 * RotatingLogFile has no lock of its own and relies on the one in LogState.
 */
#include "logging_setup.h"

#include "config.h"
#include "file_ops.h"
#include "models/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <cstdio>
#include <cstring>
#include <memory>
#include <typeinfo>

#if defined(__GNUC__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LoggingSetup)
};
}  // namespace

namespace {

struct LogState {
    QMutex mutex;
    // Null until configuration succeeds and again after a reset, so the handler tests it before
    // writing.
    std::unique_ptr<RotatingLogFile> file;
    QtMessageHandler previous = nullptr;
    bool installed = false;
    bool echo_stderr = false;
};

// Never destroyed: threads and static destructors may still log at exit.
LogState &state()
{
    static LogState *s = new LogState;
    return *s;
}

// A message raised while writing a message is dropped instead of deadlocking.
thread_local bool in_handler = false;

void handle_message(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The flag must be tested before the lock is taken, because QMutex is not recursive. It is per
    // thread, so messages from other threads wait for the lock and are still written.
    if (type == QtDebugMsg || in_handler)
        return;
    in_handler = true;
    LogState &s = state();
    {
        QMutexLocker locker(&s.mutex);
        // The time is taken under the lock, so lines enter the file in the order of their clock
        // readings.
        const QByteArray line = format_log_line(type, context.category, message, QDateTime::currentDateTime());
        if (s.file)
            s.file->write_line(line);
        if (s.echo_stderr) {
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
        }
    }
    in_handler = false;
}

QString type_name(const std::exception &error)
{
    // typeid on a reference to a polymorphic type gives the dynamic type, so the log names the
    // class actually thrown.
    const char *raw = typeid(error).name();
#if defined(__GNUC__)
    int status = 0;
    // Turns a name such as N7tolvane12RuntimeErrorE into tolvane::RuntimeError. The buffer comes
    // from malloc, so it is released with free.
    char *demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString name = QString::fromLatin1(demangled);
        std::free(demangled);
        return name;
    }
#endif
    return QString::fromLatin1(raw);
}

// Calls itself for each nested cause, giving "A: x", then "caused by B: y" on the next line, and
// so on down to an exception that carries no cause.
QString describe(const std::exception &error)
{
    const auto *own = dynamic_cast<const Error *>(&error);
    QString text = type_name(error) + QStringLiteral(": ") + (own ? own->message() : QString::fromUtf8(error.what()));
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception &cause) {
        text += QStringLiteral("\ncaused by ") + describe(cause);
    } catch (...) {
        text += QStringLiteral("\ncaused by an exception of unknown type");
    }
    return text;
}

}  // namespace

QByteArray format_log_line(QtMsgType type, const char *category, const QString &message, const QDateTime &at)
{
    const char *level = "DEBUG";
    switch (type) {
    case QtDebugMsg:
        level = "DEBUG";
        break;
    case QtInfoMsg:
        level = "INFO";
        break;
    case QtWarningMsg:
        level = "WARNING";
        break;
    case QtCriticalMsg:
        level = "ERROR";
        break;
    case QtFatalMsg:
        level = "CRITICAL";
        break;
    }
    // Qt calls its unnamed category "default"; such messages, and those without a category, appear
    // as root.
    const char *name = (!category || std::strcmp(category, "default") == 0) ? "root" : category;
    QByteArray line = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")).toUtf8();
    line += ' ';
    line += level;
    line += ' ';
    line += name;
    line += ": ";
    line += message.toUtf8();
    line += '\n';
    return line;
}

RotatingLogFile::RotatingLogFile(QString path, qint64 max_bytes, int backup_count)
    : _path(std::move(path))
    , _max_bytes(max_bytes)
    , _backup_count(backup_count)
    , _file(_path)
{
}

bool RotatingLogFile::open()
{
    if (_file.isOpen())
        return true;
    // Unbuffered: every line is on disk before the next one, even before an abort.
    return _file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

// With a limit of 1,000,000 and 999,950 bytes in the file, a 49-byte line is appended, while a
// 50-byte line goes to a fresh file. A backup count of zero turns rotation off and the file grows
// without limit. If the file cannot be opened the line is dropped, and the next call tries again.
void RotatingLogFile::write_line(const QByteArray &line)
{
    if (!open())
        return;
    const qint64 size = _file.size();
    if (_backup_count > 0 && size > 0 && size + line.size() >= _max_bytes) {
        roll_over();
        if (!open())
            return;
    }
    _file.write(line);
}

void RotatingLogFile::roll_over()
{
    _file.close();
    const auto numbered = [this](int n) -> QString {
        return _path + u'.' + QString::number(n);
    };
    // Runs from the oldest down so that no backup overwrites one still to be moved: with three
    // backups, .2 goes to .3 before .1 goes to .2. Each target is removed first because
    // QFile::rename refuses an existing name.
    for (int n = _backup_count - 1; n >= 1; --n) {
        if (QFile::exists(numbered(n))) {
            QFile::remove(numbered(n + 1));
            QFile::rename(numbered(n), numbered(n + 1));
        }
    }
    QFile::remove(numbered(1));
    // When the rename fails the file just keeps growing; no line is lost.
    QFile::rename(_path, numbered(1));
}

void configure_logging()
{
    logging_internal::configure_logging_in(config::logs_dir(), LOG_MAX_BYTES);
}

namespace logging_internal {

void configure_logging_in(const QString &logs_dir, qint64 max_bytes)
{
    ensure_dir(logs_dir);
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    if (s.installed)
        return;
    const QString path = logs_dir + QStringLiteral("/tolvane.log");
    auto file = std::make_unique<RotatingLogFile>(path, max_bytes);
    // Opened before any shared state changes, so a failure leaves logging uninstalled and a later
    // call can try again.
    if (!file->open()) {
        throw RuntimeError(Tr::tr("無法開啟記錄檔「%1」：%2").arg(QDir::toNativeSeparators(path), file->errorString()));
    }
    s.file = std::move(file);
    // An unset variable or a text that is not a number reads as 0, which leaves the echo off.
    s.echo_stderr = qEnvironmentVariableIntValue("TOLVANE_LOG_STDERR") != 0;
    s.previous = qInstallMessageHandler(handle_message);
    s.installed = true;
}

void reset_logging()
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    if (!s.installed)
        return;
    // The old handler returns before the file closes. A thread already waiting in handle_message
    // then finds a null file and skips the write.
    qInstallMessageHandler(s.previous);
    s.previous = nullptr;
    s.file.reset();
    s.installed = false;
}

}  // namespace logging_internal

void log_exception(const QLoggingCategory &category, const QString &message, const std::exception &error)
{
    if (!category.isCriticalEnabled())
        return;
    // noquote keeps the text as it is; otherwise QDebug would put quotes round it and escape its
    // line breaks.
    QMessageLogger(nullptr, 0, nullptr, category.categoryName()).critical(category).noquote()
        << message + u'\n' + describe(error);
}

// failure must hold an exception: rethrowing a null exception_ptr is undefined.
void log_failure(const QLoggingCategory &category, const QString &what, const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        log_exception(category, what, error);
    } catch (...) {
        qCCritical(category).noquote() << what;
    }
}

}  // namespace tolvane
