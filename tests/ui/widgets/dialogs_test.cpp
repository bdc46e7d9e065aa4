/*
 * Drives the destructive confirm box and the screen-bounded resize as a user would meet them. The
 * confirm box blocks its caller in a modal loop, so confirm_with starts a timer first, and the
 * timer's callback finds the box and answers it from inside that loop. The tests pass in the
 * answer as a function, which may also inspect the box before closing it. The resize test needs no
 * loop and compares sizes directly.
 */
#include "ui/widgets/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Runs `answer` on the confirm box once it is up, and returns the result.
bool confirm_with(const std::function<void(QMessageBox *)> &answer, const ConfirmOptions &options = {})
{
    QTimer poll;
    poll.setInterval(5);
    // The captures by reference stay valid because confirm_destructive does not return until the
    // box is gone, so poll and answer outlive each tick.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Stopped before answering, so that events handled during the answer cannot start it a
            // second time.
            poll.stop();
            answer(box);
        }
    });
    poll.start();
    // Returns once the answer has closed the box. An answer that leaves it open would keep the
    // test waiting here.
    return confirm_destructive(nullptr, QStringLiteral("刪除往來對象"), QStringLiteral("確定刪除「A & B」？"), options);
}

QPushButton *danger_button(QMessageBox *box)
{
    // Found by object name, so it does not depend on the button's text, which the options can
    // change.
    return box->findChild<QPushButton *>(QStringLiteral("dangerButton"));
}

TEST(ConfirmDestructive, OnlyAClickOnTheRedButtonSaysYes)
{
    struct Case {
        const char *what;
        std::function<void(QMessageBox *)> answer;
        bool expected;
    };
    const Case cases[] = {
        {"Enter", [](QMessageBox *box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); }, false},
        {"Esc", [](QMessageBox *box) { QTest::keyClick(box->focusWidget(), Qt::Key_Escape); }, false},
        {"closing the box", [](QMessageBox *box) { box->close(); }, false},
        {"Enter with focus on the red button",
            [](QMessageBox *box) {
                // Even with focus moved to the red button, Enter must not confirm, so the expected
                // result is still false.
                danger_button(box)->setFocus();
                QTest::keyClick(danger_button(box), Qt::Key_Return);
            },
            false},
        {"click on cancel",
            [](QMessageBox *box) {
                QTest::mouseClick(
                    box->escapeButton() ? qobject_cast<QPushButton *>(box->escapeButton()) : nullptr, Qt::LeftButton);
            },
            false},
        {"click on the red button", [](QMessageBox *box) { QTest::mouseClick(danger_button(box), Qt::LeftButton); },
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(confirm_with(c.answer), c.expected);
    }
}

TEST(ConfirmDestructive, WarningBoxWithCancelAsDefaultAndEscape)
{
    confirm_with([](QMessageBox *box) {
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("刪除往來對象"));
        EXPECT_EQ(box->text(), QStringLiteral("確定刪除「A & B」？"));
        // With plain text, a name containing markup characters is shown as it is written.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        QPushButton *confirm = danger_button(box);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->text(), QStringLiteral("確定"));
        EXPECT_EQ(box->buttonRole(confirm), QMessageBox::AcceptRole);
        auto *cancel = qobject_cast<QPushButton *>(box->escapeButton());
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
        EXPECT_EQ(box->defaultButton(), cancel);
        EXPECT_EQ(box->buttonRole(cancel), QMessageBox::RejectRole);
        // Closes the box so that the modal call ends; the result is of no interest here.
        box->close();
    });
    confirm_with(
        [](QMessageBox *box) {
            EXPECT_EQ(danger_button(box)->text(), QStringLiteral("清除全部"));
            EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("先不要"));
            box->close();
        },
        {.confirm_text = QStringLiteral("清除全部"), .cancel_text = QStringLiteral("先不要")});
}

TEST(ResizeWithinScreen, KeepsTheWidthAndStaysOffTheScreensBottom)
{
    QDialog dialog;
    dialog.setMinimumWidth(440);
    // Taken from the screen the dialog is on, so the cases hold whatever the display size.
    const int screen_height = dialog.screen()->availableGeometry().height();
    struct Case {
        QSize wanted;
        QSize opened;
    };
    // With 1000 pixels available, a wanted height of 500 is kept and 2000 is cut to 900, nine
    // tenths of the screen. A wanted width of 300 becomes 440, the dialog's minimum.
    const Case cases[] = {
        {QSize(600, screen_height / 2), QSize(600, screen_height / 2)},
        {QSize(600, screen_height * 2), QSize(600, screen_height * 9 / 10)},
        {QSize(300, 200), QSize(440, 200)},
    };
    for (const Case &c : cases) {
        resize_within_screen(&dialog, c.wanted);
        EXPECT_EQ(dialog.size(), c.opened) << c.wanted.width() << "x" << c.wanted.height();
    }
}

}  // namespace
}  // namespace tolvane
