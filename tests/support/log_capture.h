#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <vector>

namespace tolvane::test {

// One message that reached Qt's message handler.
struct LogRecord {
    QtMsgType type;
    QString category;
    QString message;
};

// Collects what is logged while it lives, one capture at a time; the records
// stay readable after it ends, until the next capture starts.
// WarningsAndWorse leaves debug and info messages out.
class LogCapture {
public:
    enum class Levels { All, WarningsAndWorse };

    explicit LogCapture(Levels levels = Levels::All)
    {
        {
            std::lock_guard lock(mutex());
            records().clear();
            wanted() = levels;
        }
        _previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static std::vector<LogRecord> &records()
    {
        static std::vector<LogRecord> all;
        return all;
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static Levels &wanted()
    {
        static Levels levels = Levels::All;
        return levels;
    }
    // Threads of the code under test may log too.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        std::lock_guard lock(mutex());
        if (wanted() == Levels::WarningsAndWorse && (type == QtDebugMsg || type == QtInfoMsg))
            return;
        records().push_back({type, QString::fromLatin1(context.category), message});
    }

    QtMessageHandler _previous = nullptr;
};

}  // namespace tolvane::test
