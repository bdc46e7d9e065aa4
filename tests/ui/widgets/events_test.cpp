/*
 * Tests the event filters that change how fields react to the wheel, to focus and to the mouse.
 * Each filter is checked against plain Qt behaviour or against input it should let through, so a
 * pass cannot come from events that never arrived. The wheel tests share a scrolling page of
 * fields and send turns through its window. The placeholder test counts coloured pixels, and the
 * click tests watch a combo's list open and close.
 */
#include "ui/widgets/events.h"

#include "ui/widgets/forms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A wheel turn over the centre of `target`, delivered as the platform would:
// to the window, which hands it to the child under the pointer as a
// spontaneous event that climbs towards the page.
void wheel_over(QWidget *target, int angle = -120)
{
    QWidget *window = target->window();
    const QPointF local = window->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    // One wheel notch is an angle delta of 120, and a negative one scrolls down. The event carries
    // the position both in window and in global coordinates, and the window uses it to find the
    // child.
    QWheelEvent event(local, target->mapToGlobal(QPointF(target->rect().center())), QPoint(), QPoint(0, angle),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(window->windowHandle(), &event);
}

// A page taller than its window, with every kind of field near the top.
class WheelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        spin = new QSpinBox;
        // A value in the middle of the range can move both ways, so a turn in either direction
        // would show.
        spin->setRange(0, 100);
        spin->setValue(50);
        decimal = new QDoubleSpinBox;
        decimal->setValue(5.5);
        date = new QDateEdit(QDate(2024, 5, 10));
        pick = pick_combo();
        pick->addItem(QStringLiteral("A"), 1);
        pick->addItem(QStringLiteral("B"), 2);
        plain = new QComboBox;
        plain->addItems({QStringLiteral("x"), QStringLiteral("y")});
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
        text = new QLabel(QStringLiteral("plain text"));
        for (QWidget *field : std::initializer_list<QWidget *> {spin, decimal, date, pick, plain, slider, text})
            layout->addWidget(field);
        // Makes the content far taller than the 400 pixel window, which gives the scroll bar a
        // range to move in.
        layout->addSpacing(3000);
        // The scroll area belongs to window, the content to the scroll area and the fields to the
        // content, so the raw pointers stay valid until the fixture is destroyed.
        scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        scroll->resize(400, 400);
        window.resize(400, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Scrolled a little, so a wheel turn up or down would both show.
        scroll->verticalScrollBar()->setValue(10);
    }

    int page_offset() const { return scroll->verticalScrollBar()->value(); }

    QWidget window;
    QScrollArea *scroll = nullptr;
    QSpinBox *spin = nullptr;
    QDoubleSpinBox *decimal = nullptr;
    QDateEdit *date = nullptr;
    QComboBox *pick = nullptr;
    QComboBox *plain = nullptr;
    QSlider *slider = nullptr;
    QLabel *text = nullptr;
};

TEST_F(WheelPage, WithoutTheGuardTheWheelChangesFields)
{
    // A control for the next test: without a filter the same turn must change the spin box, or the
    // guarded result would prove nothing.
    wheel_over(spin);
    EXPECT_NE(spin->value(), 50) << "the test's wheel path reaches the field";
    wheel_over(text);
    EXPECT_NE(page_offset(), 10) << "and scrolls the page elsewhere";
}

TEST_F(WheelPage, GuardedFieldsNeitherChangeNorScrollThePage)
{
    WheelGuard guard;
    // A filter on the application sees events for widgets across the program, so it is removed at
    // the end of the test.
    qApp->installEventFilter(&guard);
    // Both directions are needed: the combos start at index 0, where a turn up has nowhere to go
    // and a turn down would select the second item.
    for (const int angle : {-120, 120}) {
        wheel_over(spin, angle);
        wheel_over(decimal, angle);
        wheel_over(date, angle);
        wheel_over(pick, angle);
        wheel_over(plain, angle);
    }
    EXPECT_EQ(spin->value(), 50);
    EXPECT_EQ(decimal->value(), 5.5);
    EXPECT_EQ(date->date(), QDate(2024, 5, 10));
    EXPECT_EQ(pick->currentIndex(), 0);
    EXPECT_EQ(plain->currentIndex(), 0);
    EXPECT_EQ(page_offset(), 10);

    // The slider is not among the guarded kinds, so it still follows the wheel. The label after it
    // shows that the page still scrolls too.
    wheel_over(slider);
    EXPECT_NE(slider->value(), 50);
    wheel_over(text);
    EXPECT_NE(page_offset(), 10);
    qApp->removeEventFilter(&guard);
}

// Sees what gets past the click-to-open filter (installed before it, so
// asked after it).
class PressSpy : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Returning false lets the press go on to the line edit, so the spy counts without
        // changing the outcome.
        return false;
    }
};

// Pixels of the hint's colour in the field as it paints now.
int hint_pixels(QLineEdit *edit)
{
    // grab() paints the widget anew, so an application filter installed by then takes part in the
    // picture.
    const QImage image = edit->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The comparison adds 1 or 0. Pure red (255, 0, 0) counts, while a pale edge pixel
            // such as (255, 128, 128) does not.
            count += c.red() > 200 && c.green() < 90 && c.blue() < 90;
        }
    }
    return count;
}

TEST(CentredPlaceholder, AFocusedCentredFieldKeepsItsHintUntilTyping)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setPlaceholderText(QStringLiteral("掃描或輸入 SKU"));
    edit->setAlignment(Qt::AlignCenter);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, Qt::red);
    edit->setPalette(palette);
    edit->resize(240, 36);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A widget gets keyboard focus only in the active window, and the wait below covers platforms
    // where activation takes time.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    EXPECT_EQ(hint_pixels(edit), 0) << "Qt alone hides it";

    // Installed after the first count, so the same focused and empty field is measured without the
    // filter and then with it.
    CentredPlaceholder filter;
    qApp->installEventFilter(&filter);
    EXPECT_GT(hint_pixels(edit), 0);
    QTest::keyClicks(edit, QStringLiteral("A"));
    EXPECT_EQ(hint_pixels(edit), 0) << "typed text replaces it";
    edit->clear();
    // Empty again, but left-aligned and unfocused: here Qt draws the hint itself and the filter
    // must not remove it.
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->clearFocus();
    EXPECT_GT(hint_pixels(edit), 0) << "other fields paint it as Qt does";
    qApp->removeEventFilter(&filter);
}

TEST(ClickToOpen, PressOnTheFieldOpensTheListOnce)
{
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("個"), QStringLiteral("組")});
    PressSpy spy;
    // The filter installed last is asked first, so this line has to come before
    // enable_click_to_open. The spy then sees only the presses which that filter lets through.
    combo->lineEdit()->installEventFilter(&spy);
    enable_click_to_open(combo);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mousePress(combo->lineEdit(), Qt::LeftButton);
    EXPECT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(spy.presses, 0) << "the opening press is consumed";
    QTest::mouseRelease(combo->lineEdit(), Qt::LeftButton);

    // Sent straight to the line edit, so the open list does not catch it first.
    QTest::mousePress(combo->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(spy.presses, 1) << "a press while the list is open passes";
    combo->hidePopup();

    // The combo starts with its first item as text, so the check looks at the end of the text and
    // not the whole.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("box"));
    EXPECT_TRUE(combo->currentText().endsWith(QStringLiteral("box"))) << "typing is unaffected";
}

// Clicks as the window system delivers them: to the window, which routes them
// to the open list while there is one.
TEST(ClickToOpen, AClickOnTheTextLeavesTheListOpenAndEscClosesOnlyTheList)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    QComboBox *combo = option_combo({QStringLiteral("王小明"), QStringLiteral("林太太")});
    layout->addWidget(combo);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWindow *window = dialog.windowHandle();
    // Clicks on a QWindow use window coordinates, so the centre of the line edit is mapped to the
    // dialog.
    const QPoint text = combo->lineEdit()->mapTo(&dialog, combo->lineEdit()->rect().center());

    // The second round shows that the list can be opened again after a press has closed it.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(window, Qt::LeftButton, {}, text);
        EXPECT_TRUE(combo->view()->isVisible()) << "the opening press's release leaves it open";
        QTest::mouseClick(window, Qt::LeftButton, {}, text);
        EXPECT_FALSE(combo->view()->isVisible()) << "a second press is the list's";
    }

    QTest::mouseClick(window, Qt::LeftButton, {}, text);
    ASSERT_TRUE(combo->view()->isVisible());
    // Escape would also reject the dialog if it got that far, so the dialog must still be visible
    // afterwards.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_TRUE(dialog.isVisible());
}

TEST(ClickToOpen, ComboWithoutLineEditIsLeftAlone)
{
    QComboBox combo;
    enable_click_to_open(&combo);
    // A combo that is not editable has no line edit to watch, so no filter may appear among its
    // children.
    EXPECT_TRUE(combo.findChildren<OpenPopupFilter *>().isEmpty());
}

}  // namespace
}  // namespace tolvane
