/*
 * Checks the short message that appears over a window, stays for a while, fades out and deletes
 * itself. show_toast returns nothing the tests use, so they find the label by its object name and
 * reach its timer, animation and opacity effect from there. A toast passes from a single-shot hold
 * timer to a fade animation to deletion, and a test steps through that chain by hand to avoid the
 * real delay. Positions are worked out again from the window size and compared.
 */
#include "ui/widgets/toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

QLabel *last_toast(QWidget *window)
{
    // New children are added at the end of the list and raising one moves it there, so the last
    // match is the newest toast.
    const auto toasts = window->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
    return toasts.isEmpty() ? nullptr : toasts.last();
}

// 60 words make 299 characters once the final space is trimmed, too wide for one line in the
// windows that use it.
const QString LONG_MESSAGE = QStringLiteral("word ").repeated(60).trimmed();

TEST(Toast, SitsAtTheBottomCentreAndWrapsInsideTheMargins)
{
    struct Case {
        const char *what;
        QSize window;
        QString message;
        bool wraps;
    };
    const Case cases[] = {
        {"short message", {600, 400}, QStringLiteral("已儲存"), false},
        {"long message", {300, 400}, LONG_MESSAGE, true},
        {"very narrow window", {150, 400}, LONG_MESSAGE, true},
        {"low window", {600, 40}, QStringLiteral("已儲存"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(c.window);
        auto *page = new QWidget(&window);
        // The toast is asked for on an inner page but must belong to the window, so that it is
        // placed by the window's size and not by the page's.
        show_toast(page, c.message, QStringLiteral("warning"));
        QLabel *toast = last_toast(&window);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->parentWidget(), &window);
        EXPECT_EQ(toast->text(), c.message);
        EXPECT_EQ(toast->property("tone").toString(), QStringLiteral("warning"));
        EXPECT_EQ(toast->wordWrap(), c.wraps);
        // 28 pixels stay free on each side, but the width limit never falls below 120: a 300 pixel
        // window allows 244, and a 150 pixel one allows 120 instead of 94.
        const int available = std::max(c.window.width() - 56, 120);
        if (c.wraps) {
            EXPECT_EQ(toast->width(), available);
        } else {
            EXPECT_LE(toast->width(), available);
        }
        const int x = static_cast<int>(std::floor((c.window.width() - toast->width()) / 2.0));
        // The margin wins over centring. In the 150 pixel window a toast of 120 would start at 15
        // and is moved to 28.
        EXPECT_EQ(toast->x(), std::max(x, 28));
        // In the window 40 pixels high the computed position is negative, so the toast starts at
        // 28 as well.
        EXPECT_EQ(toast->y(), std::max(c.window.height() - toast->height() - 28, 28));
        // The window itself is not shown, so isVisible() would be false. This asks whether the
        // toast would appear along with it.
        EXPECT_TRUE(toast->isVisibleTo(&window));
    }
}

TEST(Toast, ShowsPlainTextAndLetsClicksThrough)
{
    QWidget window;
    window.resize(600, 400);
    show_toast(&window, QStringLiteral("<b>客戶</b> & co"));
    QLabel *toast = last_toast(&window);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->textFormat(), Qt::PlainText);
    EXPECT_EQ(toast->property("tone").toString(), QStringLiteral("success"));
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(toast->textInteractionFlags(), Qt::NoTextInteraction);

    show_toast(&window, QStringLiteral("second"));
    QLabel *second = last_toast(&window);
    ASSERT_NE(second, toast);
    EXPECT_GT(window.children().indexOf(second), window.children().indexOf(toast)) << "raised above the first";
    EXPECT_EQ(second->geometry().bottom(), toast->geometry().bottom()) << "the first is not moved";
}

TEST(Toast, HoldsFullyVisibleThenFadesAndGoes)
{
    QWidget window;
    window.resize(600, 400);
    show_toast(&window, QStringLiteral("已儲存"));
    // QPointer turns null when the label is deleted, which is how the end of the toast is noticed.
    QPointer<QLabel> toast = last_toast(&window);
    ASSERT_TRUE(toast);

    auto *hold = toast->findChild<QTimer *>();
    auto *fade = toast->findChild<QPropertyAnimation *>();
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect());
    ASSERT_TRUE(hold && fade && effect);
    EXPECT_TRUE(hold->isActive());
    EXPECT_TRUE(hold->isSingleShot());
    EXPECT_EQ(hold->interval(), 2480);
    EXPECT_EQ(fade->duration(), 320);
    EXPECT_EQ(fade->startValue().toDouble(), 1.0);
    EXPECT_EQ(fade->endValue().toDouble(), 0.0);
    EXPECT_EQ(fade->targetObject(), effect);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(effect->opacity(), 1.0);

    hold->start(0);  // skip the wait; the chain after it is what matters here
    ASSERT_TRUE(QTest::qWaitFor([&] { return fade->state() == QAbstractAnimation::Running; }));
    // Jumps to half of the 320 ms, where the opacity is halfway from 1.0 to 0.0.
    fade->setCurrentTime(160);
    EXPECT_NEAR(effect->opacity(), 0.5, 0.01);
    // Reaching the full duration ends the animation. The label then goes while the event loop
    // runs, hence the wait.
    fade->setCurrentTime(320);
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }));
}

TEST(Toast, GoesWithItsWindow)
{
    auto *window = new QWidget;
    window->resize(300, 200);
    show_toast(window, QStringLiteral("x"));
    QPointer<QLabel> toast = last_toast(window);
    ASSERT_TRUE(toast);
    // The hold timer is still running at this point. The toast is a child of the window, so it is
    // deleted along with it and does not wait for the fade.
    delete window;
    EXPECT_TRUE(toast.isNull());
}

}  // namespace
}  // namespace tolvane
