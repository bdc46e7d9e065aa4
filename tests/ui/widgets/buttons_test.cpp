/*
 * Exercises the button helpers on real widgets, with simulated clicks for the segmented control
 * and measured geometry for the sizes and the action bar. Bars are hosted in a window without
 * margins, so positions can be compared directly with the window's width. A layout must be
 * activated after a change before its geometry is read.
 */
#include "ui/widgets/buttons.h"

#include "ui/kit/icons.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

using Options = QList<SegmentedControl::Option>;

const Options DAYS {{"7 天", 7}, {"30 天", 30}, {"90 天", 90}};

// Returns the checked states in segment order, so one comparison covers both which segment is on
// and that the others are off.
QList<bool> checked(const SegmentedControl &control)
{
    QList<bool> states;
    for (QPushButton *segment : control.segments())
        states << segment->isChecked();
    return states;
}

TEST(SegmentedControl, ClickOnTheSelectedSegmentEmitsAgainAndStaysSelected)
{
    SegmentedControl control(DAYS, 30);
    QSignalSpy spy(&control, &SegmentedControl::selected);
    EXPECT_EQ(checked(control), (QList<bool> {false, true, false}));

    QTest::mouseClick(control.segments()[1], Qt::LeftButton);
    // This segment was already selected before the first click, yet both clicks must emit.
    QTest::mouseClick(control.segments()[1], Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 30);
    EXPECT_EQ(checked(control), (QList<bool> {false, true, false}));

    QTest::mouseClick(control.segments()[2], Qt::LeftButton);
    EXPECT_EQ(spy.last().at(0).toInt(), 90);
    EXPECT_EQ(checked(control), (QList<bool> {false, false, true}));
    EXPECT_EQ(control.current().toInt(), 90);
}

TEST(SegmentedControl, SetCurrentNeverEmitsAndAnUnknownValueChecksNothing)
{
    SegmentedControl control(DAYS);
    QSignalSpy spy(&control, &SegmentedControl::selected);
    control.set_current(90);
    EXPECT_EQ(checked(control), (QList<bool> {false, false, true}));
    // No option has the value 365, so the earlier selection is cleared and current() turns into an
    // invalid variant.
    control.set_current(365);
    EXPECT_EQ(checked(control), (QList<bool> {false, false, false}));
    EXPECT_FALSE(control.current().isValid());
    EXPECT_EQ(spy.count(), 0);
}

TEST(SegmentedControl, InitialSelection)
{
    // Without a start value the first option is selected; an unknown one selects nothing instead
    // of falling back to the first.
    EXPECT_EQ(checked(SegmentedControl(DAYS)), (QList<bool> {true, false, false}));
    EXPECT_EQ(checked(SegmentedControl(DAYS, 365)), (QList<bool> {false, false, false}));
    EXPECT_TRUE(SegmentedControl(Options {}).segments().isEmpty());
    const SegmentedControl control(DAYS);
    for (QPushButton *segment : control.segments()) {
        EXPECT_EQ(segment->objectName(), "segButton");
        EXPECT_TRUE(segment->isCheckable());
    }
    EXPECT_NE(control.findChild<QFrame *>("segGroup"), nullptr);
}

TEST(RowActionButton, IconTakesSixtyFivePercentOfTheSideElseTheSymbol)
{
    // The button has no parent, so the test owns it.
    std::unique_ptr<QPushButton> with_icon(
        make_row_action_button({.tooltip = "清除", .icon = glyph_icon("mdi6.broom", Qt::black), .size = 34}));
    EXPECT_EQ(with_icon->size(), QSize(34, 34));
    // 65 percent of 34 is 22.1, which gives 22.
    EXPECT_EQ(with_icon->iconSize(), QSize(22, 22));
    EXPECT_TRUE(with_icon->text().isEmpty());
    EXPECT_EQ(with_icon->toolTip(), "清除");

    std::unique_ptr<QPushButton> plain(make_row_action_button());
    EXPECT_EQ(plain->objectName(), "rowActionButton");
    EXPECT_EQ(plain->size(), QSize(26, 26));
    EXPECT_EQ(plain->text(), "✕");
    EXPECT_TRUE(plain->toolTip().isEmpty());
    EXPECT_EQ(plain->cursor().shape(), Qt::PointingHandCursor);
}

TEST(Buttons, EqualizeWidthsTakesTheWidestHint)
{
    // An empty list must be accepted.
    equalize_button_widths({});
    QPushButton a("短"), b("一個比較長的按鈕文字");
    equalize_button_widths({&a, &b});
    // The shorter button is raised to the wider one's hint, and the wider one keeps its own.
    EXPECT_EQ(a.minimumWidth(), b.sizeHint().width());
    EXPECT_EQ(b.minimumWidth(), b.sizeHint().width());
}

// Lays the bar out in a window of a fixed width and returns the window.
std::unique_ptr<QWidget> host_bar(QBoxLayout *bar, int width = 800)
{
    auto window = std::make_unique<QWidget>();
    // Adding the bar to this layout makes the window the parent of its buttons, so they are
    // deleted with it.
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    window->resize(width, 120);
    window->show();
    // Computes the geometry now instead of at the next event.
    layout->activate();
    return window;
}

TEST(FormActionBar, CenterKeepsTheMainGroupCentredOnTheFullWidth)
{
    auto *save = primary_button("儲存");
    auto *more = secondary_button("另存為新料件");
    more->hide();  // the leading buttons are normally hidden
    QPushButton *broom = make_row_action_button({.size = 34});
    auto window
        = host_bar(form_action_bar({.left = {save}, .leading = {more}, .trailing = broom, .align = BarAlign::center}));
    // One pixel of tolerance covers the rounding of halves.
    EXPECT_LE(std::abs(save->geometry().center().x() - window->width() / 2), 1);
    // QRect::right() is x + width - 1, so an item flush with an 800 pixel window ends at 799.
    EXPECT_EQ(broom->geometry().right(), window->width() - 1);

    const QRect alone = save->geometry();
    more->show();
    // Showing the button only marks the layout as outdated; this recomputes it before positions
    // are read.
    window->layout()->activate();
    EXPECT_LT(more->x(), save->x());  // at the far left, after the spacer
    // The left spacer is as wide as the 34 pixel button at the right end, which keeps the main
    // group central.
    EXPECT_GE(more->x(), 34);
    EXPECT_EQ(save->geometry(), alone) << "the main group does not move when a leading button shows";
}

TEST(FormActionBar, SplitFillAndSeparator)
{
    auto *ok = primary_button("確定");
    auto *cancel = secondary_button("取消");
    QBoxLayout *bar = form_action_bar({.left = {ok}, .right = {cancel}, .separator = true});
    auto window = host_bar(bar);
    auto *line = window->findChild<QFrame *>("formActionSeparator");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->height(), 1);
    EXPECT_EQ(ok->x(), 0);
    EXPECT_EQ(cancel->geometry().right(), window->width() - 1);
    // bottom() is the line's last pixel row, hence the extra 1: a line at row 0 and a button at 13
    // give 13 - 0 - 1 = 12.
    EXPECT_EQ(ok->y() - line->geometry().bottom() - 1, 12);  // top margin with a separator

    auto *a = secondary_button("A");
    auto *b = secondary_button("B");
    auto filled = host_bar(form_action_bar({.left = {a, b}, .align = BarAlign::fill}), 400);
    EXPECT_LE(std::abs(a->width() - b->width()), 1);
    // Two equal buttons with a gap of 8 fill the 400 pixels as 196 + 196 + 8, and one pixel may be
    // lost to rounding.
    EXPECT_GE(a->width() + b->width() + 8, 399);
}

}  // namespace
}  // namespace tolvane
