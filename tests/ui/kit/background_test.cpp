/*
 * Both tests hand a job to start_worker, and the job sends a closure back through post_to_gui
 * behind a QPointer guard. The first lets the event loop deliver the closure and checks which
 * thread it ran on; the second destroys the target while the closure is still queued and checks
 * that it does not run.
 */
#include "ui/kit/background.h"

#include <QPointer>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#endif

namespace tolvane {
namespace {

TEST(BackgroundTest, WorkerRunsUnderItsNameAndItsResultLandsOnTheGuiThread)
{
    QObject target;
    std::mutex mutex;
    QString name;
    bool on_gui_thread = false;
    bool delivered = false;
    start_worker("update-check", [&, guard = QPointer<QObject>(&target)] {
#ifdef Q_OS_LINUX
        // Linux limits a thread name to 15 characters plus the terminator, so "update-check", with
        // 12, arrives uncut.
        char buffer[32] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        {
            const std::lock_guard lock(mutex);
            name = QString::fromLatin1(buffer);
        }
#endif
        post_to_gui(guard, [&] {
            on_gui_thread = QThread::currentThread() == target.thread();
            delivered = true;
        });
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered; }, 10000));
    EXPECT_TRUE(on_gui_thread);
#ifdef Q_OS_LINUX
    const std::lock_guard lock(mutex);
    EXPECT_EQ(name, QStringLiteral("update-check"));
#endif
}

TEST(BackgroundTest, ResultForAGoneTargetIsDropped)
{
    auto target = std::make_unique<QObject>();
    const QPointer<QObject> guard(target.get());
    std::atomic_bool posted {false};
    bool ran = false;
    start_worker("feedback", [&, guard] {
        post_to_gui(guard, [&ran] { ran = true; });
        // Set after the post, so once the waiting loop sees true the closure has already been
        // handed over.
        posted = true;
    });
    // Waits without running the event loop, so the result is still queued.
    while (!posted.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    target.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tolvane
