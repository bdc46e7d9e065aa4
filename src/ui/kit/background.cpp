/*
 * Starts detached worker threads and posts their results to the GUI thread. Posting passes a gate,
 * a flag under a mutex, that closes for good when the workers are shut down or the application
 * object goes away. From then on post() silently drops what it is given.
 */
#include "ui/kit/background.h"

#include "services/http_transfer.h"
#include "ui/kit/async.h"
#include "ui/kit/guard.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <exception>
#include <mutex>
#include <thread>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <pthread.h>
#endif

Q_LOGGING_CATEGORY(lcBackground, "ui.background")

namespace tolvane {

namespace {

std::mutex g_gate_mutex;
bool g_gate_open = true;

void close_gate()
{
    const std::lock_guard lock(g_gate_mutex);
    g_gate_open = false;
}

void name_this_thread(const char *name)
{
#if defined(Q_OS_WIN)
    SetThreadDescription(GetCurrentThread(), QString::fromLatin1(name).toStdWString().c_str());
#elif defined(Q_OS_LINUX)
    // Linux allows 15 characters here; a longer name is refused and the thread keeps its old one.
    pthread_setname_np(pthread_self(), name);
#else
    Q_UNUSED(name);
#endif
}

}  // namespace

void start_worker(const char *name, std::function<void()> work)
{
    init_network();
    static std::once_flag hooked;
    std::call_once(hooked, [] {
        // Runs as the application object goes away, before anything it owns.
        qAddPostRoutine(&close_gate);
    });
    std::thread([name, work = std::move(work)] {
        if (name)
            name_this_thread(name);
        guard_log(lcBackground(), QString::fromUtf8(name ? name : "worker"), work);
    }).detach();
}

void background_detail::post(std::function<void()> fn)
{
    // Held across the check and the call, so close_gate() waits until a post in progress is
    // queued, and none follows it.
    const std::lock_guard lock(g_gate_mutex);
    QCoreApplication *application = QCoreApplication::instance();
    if (!g_gate_open || !application)
        return;
    QMetaObject::invokeMethod(
        application, [fn = std::move(fn)] { guard_log(lcBackground(), QStringLiteral("result delivery failed"), fn); },
        Qt::QueuedConnection);
}

void shut_down_workers()
{
    abort_all_transfers();
    close_gate();
    shut_down_async();
}

}  // namespace tolvane
