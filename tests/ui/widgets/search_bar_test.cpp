/*
 * Types into a search bar with simulated keys and checks when it emits text_changed and with which
 * text. The report comes from a timer inside the bar and not from the keystroke, so the tests
 * record the signal with a QSignalSpy and then run the event loop until it arrives.
 */
#include "ui/widgets/search_bar.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(SearchBar, ReportsOnceAfterTheLastOfQuickChanges)
{
    SearchBar bar("篩選");
    EXPECT_EQ(bar.line_edit()->placeholderText(), "篩選");
    EXPECT_TRUE(bar.line_edit()->isClearButtonEnabled());
    auto *timer = bar.findChild<QTimer *>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 200);
    QSignalSpy spy(&bar, &SearchBar::text_changed);

    QTest::keyClicks(bar.line_edit(), "abc");
    EXPECT_EQ(spy.count(), 0);  // nothing while the user is still typing
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 2000));
    EXPECT_FALSE(timer->isActive());  // nothing more is pending
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "abc");

    // Spaces are reported as typed; the list decides what they mean.
    QTest::keyClicks(bar.line_edit(), "  ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 2; }, 2000));
    EXPECT_EQ(spy.at(1).at(0).toString(), "abc  ");
}

TEST(SearchBar, EveryChangeRestartsTheWait)
{
    SearchBar bar(QString(), 200);
    auto *timer = bar.findChild<QTimer *>();
    QSignalSpy spy(&bar, &SearchBar::text_changed);
    QTest::keyClicks(bar.line_edit(), "a");
    // Lets more than 50 ms of the 200 ms wait pass. A remaining time above 150 after the next key
    // can then only come from a restart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->remainingTime() < 150; }, 2000));
    QTest::keyClicks(bar.line_edit(), "b");
    EXPECT_GT(timer->remainingTime(), 150);
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 2000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "ab");
}

TEST(SearchBar, ClearButtonReportsTheEmptyText)
{
    SearchBar bar;
    // setText starts the wait too. The spy is attached before the event loop runs again, so this
    // first report is still caught and counted as 1.
    bar.line_edit()->setText("螢幕");
    QSignalSpy spy(&bar, &SearchBar::text_changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 2000));

    auto *clear = bar.line_edit()->findChild<QToolButton *>();  // Qt's built-in clear button
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_EQ(bar.line_edit()->text(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 2; }, 2000));
    EXPECT_EQ(spy.at(1).at(0).toString(), "");
}

}  // namespace
}  // namespace tolvane
