/*
 * Drives a detached window through a factory that builds its screen, then counts the screen's
 * refreshes to see which events reach it. A bus change and a window activation each add one until
 * the window closes. A screen that offers no refresh has to sit through the same events untouched.
 */
#include "ui/shell/detached_window.h"

#include "ui/kit/data_bus.h"
#include "ui/shell/screen_probe.h"

#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tolvane;
using test::BareScreen;
using test::ProbeScreen;

TEST(DetachedWindowTest, TitledAndSizedAndRefreshedByTheBusAndOnActivationUntilClosed)
{
    ProbeScreen *probe = nullptr;
    DetachedWindow window(
        [&](QWidget *parent) {
            probe = new ProbeScreen(QStringLiteral("stock"));
            probe->setParent(parent);
            return probe;
        },
        QStringLiteral("庫存清單"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("庫存清單 — Tolvane"));
    EXPECT_EQ(window.size(), QSize(960, 700));
    EXPECT_EQ(window.centralWidget(), probe);
    EXPECT_EQ(window.parent(), nullptr);

    Q_EMIT data_bus().changed();
    EXPECT_EQ(probe->refreshes, 1);

    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(probe->refreshes, 2);

    // The spy records only what is emitted after its construction, so it has to exist before
    // close().
    QSignalSpy closed(&window, &DetachedWindow::closed);
    window.show();
    window.close();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.first().first().value<DetachedWindow *>(), &window);

    Q_EMIT data_bus().changed();
    // The activation is repeated along with the bus change, so a count still at 2 covers both
    // sources.
    QCoreApplication::sendEvent(&window, &activate);
    EXPECT_EQ(probe->refreshes, 2) << "a closed window listens no more";
}

TEST(DetachedWindowTest, ScreenWithoutRefreshIsHostedAsIs)
{
    // A QPointer turns null once its widget is destroyed, which makes the deletion visible after
    // the inner scope ends.
    QPointer<BareScreen> bare;
    {
        DetachedWindow window(
            [&](QWidget *parent) {
                bare = new BareScreen;
                bare->setParent(parent);
                return bare.data();
            },
            QStringLiteral("使用說明"));
        Q_EMIT data_bus().changed();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &activate);
        EXPECT_EQ(window.view(), bare.data());
    }
    EXPECT_TRUE(bare.isNull()) << "the window owns its screen";
}

#include "moc_screen_probe.cpp"
