#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tolvane::test {

// Keys as a keyboard gives them: to whatever holds the focus of the active
// window, so Tab moves the focus the way the screen's tab order says.
inline void activate(QWidget *window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// True when widget has the focus, itself or through the inner field (an
// editable combo's line edit, a spin box's text).
inline bool has_focus(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// Where the window system sends a key: an open popup (a completer's list,
// a drop-down) holds the keyboard, else the focused widget.
inline QWidget *key_target()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
}

inline void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = key_target();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, key, modifiers);
}

inline void type(const QString &text)
{
    for (const QChar ch : text) {
        QWidget *target = key_target();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QTest::keyClicks(target, QString(ch));
    }
}

// Presses Tab until widget has the focus; false when limit presses do not get there.
inline bool tab_to(const QWidget *widget, int limit = 40)
{
    for (int press = 0; press < limit && !has_focus(widget); ++press)
        QTest::keyClick(key_target(), Qt::Key_Tab);
    return has_focus(widget);
}

// What has the focus after each of count Tabs: a button's text (its tooltip
// when it shows an icon only), else the object name of the field or of the
// nearest named widget around it.
inline QStringList tab_stops(int count)
{
    QStringList stops;
    for (int press = 0; press < count; ++press) {
        QTest::keyClick(key_target(), Qt::Key_Tab);
        const QWidget *focus = QApplication::focusWidget();
        if (const auto *button = qobject_cast<const QAbstractButton *>(focus)) {
            stops << (button->text().isEmpty() ? button->toolTip() : button->text());
            continue;
        }
        while (focus && focus->objectName().isEmpty())
            focus = focus->parentWidget();
        stops << (focus ? focus->objectName() : QString());
    }
    return stops;
}

}  // namespace tolvane::test
