/*
 * Tests background reads and tasks whose results are delivered back to the thread of a context
 * object. Semaphores hold a worker at a chosen point, so the order in which loads finish is fixed
 * by the test and not by timing. Work and callbacks capture locals by reference, so each test must
 * let the workers finish before it returns. Most outcomes are read after wait_for_async(), once
 * deliveries are done.
 */
#include "ui/kit/async.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "support/db_fixture.h"

#include <QLabel>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <semaphore>

Q_LOGGING_CATEGORY(lcAsyncTest, "test.async")

namespace tolvane {
namespace {

class AsyncTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        repos = std::make_unique<Repositories>(db());
        // This one row is what the reads are expected to find.
        repos->category.add(Category {.name = QStringLiteral("螢幕")});
    }
    void TearDown() override
    {
        // Workers may still be using the repositories and their read connections, so they must
        // finish before either is taken away.
        ASSERT_TRUE(wait_for_async());
        drop_read_connections();
        repos.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<Repositories> repos;
};

TEST_F(AsyncTest, ReadRunsOnAWorkerWithItsOwnReadOnlyConnection)
{
    QObject context;
    QThread *read_thread = nullptr;
    QStringList names;
    bool write_refused = false;
    bool applied_on_gui = false;
    async_read(
        &context, *repos,
        [&](Repositories &reader) {
            read_thread = QThread::currentThread();
            EXPECT_NE(&reader.connection, &repos->connection);
            try {
                // The write must throw on the reader's connection. It is caught here so that the
                // read goes on, and the final list proves that no second category was stored.
                reader.category.add(Category {.name = QStringLiteral("電池")});
            } catch (const std::exception &) {
                write_refused = true;
            }
            QStringList found;
            for (const Category &category : reader.category.list_all())
                found << category.name;
            return found;
        },
        [&](QStringList result) {
            applied_on_gui = QThread::currentThread() == context.thread();
            names = result;
        });
    ASSERT_TRUE(wait_for_async());
    EXPECT_NE(read_thread, context.thread());
    EXPECT_TRUE(write_refused);
    EXPECT_TRUE(applied_on_gui);
    EXPECT_EQ(names, QStringList {QStringLiteral("螢幕")});
}

TEST_F(AsyncTest, AStaleResultIsDroppedWhenANewerLoadFinishedFirst)
{
    QObject context;
    LatestLoad load;
    // Starts at 0, so the first read blocks in acquire() until the test releases it.
    std::binary_semaphore first_may_finish {0};
    QStringList applied;
    load.start(
        &context, *repos,
        [&](Repositories &) {
            first_may_finish.acquire();
            return QStringLiteral("old");
        },
        [&](QString value) { applied << value; });
    load.start(
        &context, *repos, [](Repositories &) { return QStringLiteral("new"); },
        [&](QString value) { applied << value; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.isEmpty(); }, 10000));
    // The older read is still blocked here, so running() follows the newest load only.
    EXPECT_FALSE(load.running());
    // Must come before the wait below, which could not succeed while a worker is blocked.
    first_may_finish.release();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(applied, QStringList {QStringLiteral("new")});
}

TEST_F(AsyncTest, ALoadForAClosedContextIsDroppedAndADroppedLoadAppliesNothing)
{
    auto context = std::make_unique<QObject>();
    LatestLoad load;
    std::binary_semaphore may_finish {0};
    bool applied = false;
    load.start(
        context.get(), *repos,
        [&](Repositories &reader) {
            may_finish.acquire();
            return reader.category.list_all().size();
        },
        [&](qsizetype) { applied = true; });
    EXPECT_TRUE(load.running());
    // The read is still held by the semaphore, so the context is certain to be gone before there
    // is a result to deliver.
    context.reset();
    may_finish.release();
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(applied);

    QObject alive;
    load.start(
        &alive, *repos, [](Repositories &) { return 1; }, [&](int) { applied = true; });
    // No events are processed between start and drop, so the result cannot have been applied yet,
    // even if the read has already finished.
    load.drop();
    EXPECT_FALSE(load.running());
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(applied);
}

TEST_F(AsyncTest, PartsRunSideBySideAndArriveTogetherInOrder)
{
    QObject context;
    LatestLoad load;
    std::atomic<int> started {0};
    std::atomic<bool> overlapped {true};
    std::vector<std::function<int(Repositories &)>> reads;
    for (int part = 0; part < 3; ++part) {
        // part is captured by value because the loop changes it before the reads run; the shared
        // counters are captured by reference.
        reads.push_back([&, part](Repositories &) {
            ++started;
            // Each waits for the others to start: one after the other, none would.
            if (!QTest::qWaitFor([&] { return started == 3; }, 5000))
                overlapped = false;
            // The values 0, 10 and 20 tie each result to its part, so the check below shows list
            // order whichever part finishes first.
            return part * 10;
        });
    }
    std::vector<int> applied;
    int deliveries = 0;
    load.start_parts(&context, *repos, reads, [&](std::vector<int> results) {
        applied = results;
        ++deliveries;
    });
    EXPECT_TRUE(load.running());
    ASSERT_TRUE(wait_for_async());
    EXPECT_TRUE(overlapped);
    EXPECT_FALSE(load.running());
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(applied, (std::vector<int> {0, 10, 20}));

    // One failing part: the failure once, nothing applied; a newer load drops an older one.
    QLabel status;
    bool failed_applied = false;
    // The label is both the context of the load and the place where the failure is shown. Two
    // parts throw, so the successful one must not lead to a partial result.
    load.start_parts(
        &status, *repos,
        std::vector<std::function<int(Repositories &)>> {[](Repositories &) { return 1; },
            [](Repositories &) -> int { throw ValidationError(QStringLiteral("讀不到資料")); },
            [](Repositories &) -> int {
                throw ValidationError(QStringLiteral("第二個錯誤"));
            }},
        [&](std::vector<int>) { failed_applied = true; },
        report_failure_to(lcAsyncTest(), QStringLiteral("read failed"), &status));
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(failed_applied);
    EXPECT_FALSE(load.running());
    // The two failing parts may finish in either order, so either message is accepted.
    EXPECT_TRUE(status.text() == QStringLiteral("讀不到資料") || status.text() == QStringLiteral("第二個錯誤"));

    std::binary_semaphore old_may_finish {0};
    std::vector<int> newest;
    load.start_parts(&context, *repos, std::vector<std::function<int(Repositories &)>> {[&](Repositories &) {
        old_may_finish.acquire();
        return 1;
    }},
        [&](std::vector<int> results) { newest = results; });
    load.start_parts(&context, *repos, std::vector<std::function<int(Repositories &)>> {[](Repositories &) {
        return 2;
    }},
        [&](std::vector<int> results) { newest = results; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newest.empty(); }, 10000));
    // The old load may finish only after the newer result has arrived; if it were still applied,
    // newest would become {1}.
    old_may_finish.release();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(newest, std::vector<int> {2});
}

TEST_F(AsyncTest, AFailureReachesTheStatusWithItsUserMessage)
{
    QLabel status;
    bool applied = false;
    async_read(
        &status, *repos, [](Repositories &) -> int { throw ValidationError(QStringLiteral("讀不到資料")); },
        [&](int) { applied = true; }, report_failure_to(lcAsyncTest(), QStringLiteral("read failed"), &status));
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(applied);
    // The label shows the exception's own text, not the "read failed" passed along with the
    // logging category.
    EXPECT_EQ(status.text(), QStringLiteral("讀不到資料"));
}

TEST_F(AsyncTest, ProgressReachesTheGuiThreadAndCancelStopsTheWork)
{
    QObject context;
    // -1 means that no report has arrived, since the reported values start at 1.
    qint64 last_done = -1;
    qint64 last_total = -1;
    auto progress = TaskProgress::create(&context, [&](qint64 done, qint64 total) {
        last_done = done;
        last_total = total;
    });
    std::binary_semaphore may_go_on {0};
    int steps_run = -1;
    async_run(
        &context, progress,
        [&](TaskProgress &task) {
            int steps = 0;
            for (; steps < 1000 && !task.cancelled(); ++steps) {
                task.report(steps + 1, 1000);
                // Blocks after the tenth report, which leaves the loop at a known step while the
                // test cancels.
                if (steps == 9)
                    may_go_on.acquire();
            }
            return steps;
        },
        [&](int steps) { steps_run = steps; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return last_done >= 1; }, 10000));
    EXPECT_EQ(last_total, 1000);
    // Cancel must precede the release, or the worker could run on past the tenth step. Once
    // released, it raises steps from 9 to 10, sees the cancellation and returns 10.
    progress->cancel();
    may_go_on.release();
    ASSERT_TRUE(wait_for_async());
    // The result callback still runs after a cancel and receives the count reached so far.
    EXPECT_EQ(steps_run, 10);
}

}  // namespace
}  // namespace tolvane
