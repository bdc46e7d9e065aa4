/*
 * Switches pages in a real QStackedWidget to drive the show events that LazyRefresh reacts to.
 * Callbacks count the loads, so each step shows whether request() ran the reload at once or left
 * the screen stale until its page came up.
 */
#include "ui/widgets/lazy_refresh.h"

#include "support/log_capture.h"

#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tolvane {
namespace {

// Two pages in a shown window; the first is the one on display.
struct Pages {
    Pages()
    {
        stack.addWidget(&seen);
        stack.addWidget(&hidden);
        stack.setCurrentWidget(&seen);
        stack.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&stack));
    }
    ~Pages()
    {
        stack.removeWidget(&seen);
        stack.removeWidget(&hidden);
    }
    // Must stay the first member: the stack adopts both pages as children, and being destroyed
    // last it finds them gone instead of deleting them.
    QStackedWidget stack;
    QWidget seen;
    QWidget hidden;
};

TEST(LazyRefresh, VisibleScreenReloadsAtOnceHiddenOneOnItsNextShowOnly)
{
    Pages pages;
    int seen_loads = 0;
    int hidden_loads = 0;
    auto *seen = new LazyRefresh(&pages.seen, [&] { ++seen_loads; });
    auto *hidden = new LazyRefresh(&pages.hidden, [&] { ++hidden_loads; });

    seen->request();
    EXPECT_EQ(seen_loads, 1);
    EXPECT_FALSE(seen->is_stale());

    hidden->request();
    hidden->request();
    EXPECT_EQ(hidden_loads, 0) << "nothing read while nobody looks";
    EXPECT_TRUE(hidden->is_stale());

    pages.stack.setCurrentWidget(&pages.hidden);
    EXPECT_EQ(hidden_loads, 1) << "several changes, one reload";
    EXPECT_FALSE(hidden->is_stale());

    // Both pages are shown once more here with no request pending, so both counters must stay at
    // 1.
    pages.stack.setCurrentWidget(&pages.seen);
    pages.stack.setCurrentWidget(&pages.hidden);
    EXPECT_EQ(hidden_loads, 1) << "a show with nothing changed reads nothing";
    EXPECT_EQ(seen_loads, 1);
}

TEST(LazyRefresh, AlwaysReloadsOnEveryShow)
{
    Pages pages;
    int loads = 0;
    new LazyRefresh(
        &pages.hidden, [&] { ++loads; }, LazyRefresh::ShowReload::Always);
    // No request() is made. The hidden page comes up twice and the switch between shows the other
    // page, hence two loads.
    pages.stack.setCurrentWidget(&pages.hidden);
    pages.stack.setCurrentWidget(&pages.seen);
    pages.stack.setCurrentWidget(&pages.hidden);
    EXPECT_EQ(loads, 2);
}

TEST(LazyRefresh, FailedReloadIsLoggedAndTheScreenStaysUsable)
{
    Pages pages;
    int loads = 0;
    auto *refresh = new LazyRefresh(&pages.hidden, [&] {
        ++loads;
        throw std::runtime_error("database is locked");
    });
    test::LogCapture capture(test::LogCapture::Levels::WarningsAndWorse);
    // The page is hidden, so nothing runs yet. The first throw comes from the show below, the
    // second from request() on the now visible page.
    refresh->request();
    EXPECT_NO_THROW(pages.stack.setCurrentWidget(&pages.hidden));
    EXPECT_NO_THROW(refresh->request());
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(test::LogCapture::records().size(), 2u);
    EXPECT_FALSE(refresh->is_stale()) << "a failure does not retry on every show";
}

}  // namespace
}  // namespace tolvane
