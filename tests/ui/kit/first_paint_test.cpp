/*
 * Tests two ways of delaying work until a widget appears. after_first_paint waits for the window's
 * contents to paint and still runs the work if the window is destroyed first; on_first_show runs
 * it inside the first show and drops it if that never comes. Counters show that the work does not
 * run twice.
 */
#include "ui/kit/first_paint.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace tolvane {
namespace {

TEST(FirstPaintTest, RunsOnceAfterTheWindowHasPainted)
{
    QWidget window;
    window.resize(200, 100);
    // Stays -1 if the callback never ran; otherwise 0 means it ran before the child painted and 1
    // after.
    int painted_before = -1;
    int runs = 0;
    bool painted = false;
    struct PaintSpy : QWidget {
        bool *painted;
        explicit PaintSpy(QWidget *parent, bool *flag)
            : QWidget(parent)
            , painted(flag)
        {
        }
        void paintEvent(QPaintEvent *) override { *painted = true; }
    };
    auto *child = new PaintSpy(&window, &painted);
    // Covers the whole window, so the child is certain to be painted with it.
    child->resize(window.size());
    after_first_paint(&window, [&] {
        painted_before = painted ? 1 : 0;
        ++runs;
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "nothing runs before the window is shown";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_EQ(painted_before, 1) << "the window's contents had painted";
    window.update();
    // update() merely schedules a repaint, so the loop has to turn for a second paint to take
    // place.
    QTest::qWait(20);
    EXPECT_EQ(runs, 1) << "later paints run nothing";
}

TEST(FirstPaintTest, AWindowGoneBeforeItPaintedRunsTheWorkOnce)
{
    // Declared outside the block because the callback writes to it while the window is being
    // destroyed.
    int runs = 0;
    {
        QWidget window;
        after_first_paint(&window, [&] { ++runs; });
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(FirstPaintTest, FirstShowWorkRunsOnceWhenTheWidgetIsFirstShownAndNeverForOneNeverShown)
{
    QWidget window;
    auto *page = new QWidget(&window);
    // An explicit hide keeps the page hidden when its parent is shown; without it window.show()
    // would show the page as well.
    page->hide();
    int runs = 0;
    bool visible_inside = false;
    on_first_show(page, [&] {
        ++runs;
        visible_inside = page->isVisible();
    });
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "a hidden page is not shown with its window";
    page->show();
    EXPECT_EQ(runs, 1) << "inside the show, not on a later turn";
    EXPECT_TRUE(visible_inside);
    page->hide();
    page->show();
    EXPECT_EQ(runs, 1);

    int never = 0;
    {
        QWidget unseen;
        on_first_show(&unseen, [&] { ++never; });
    }
    EXPECT_EQ(never, 0);
}

}  // namespace
}  // namespace tolvane
