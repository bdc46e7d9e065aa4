/*
 * Checks how combo boxes place their text, partly by measuring painted pixels and partly by
 * reading alignments, margins and delegates. ink_center_x grabs a widget and averages the x
 * positions of its text pixels, which lets a style-drawn label and a line edit be compared in the
 * same way. The fixture installs the style and the light stylesheet for the whole suite, and
 * single tests switch to the dark one to see what survives a restyle. Windows must be exposed
 * before anything is measured, because geometry and polish are settled by then.
 */
#include "ui/kit/combo_style.h"

#include "ui/kit/theme.h"
#include "ui/widgets/forms.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace tolvane {
namespace {

// Mean x of the pixels that differ clearly from the field background, in
// `widget` coordinates, between x_from and x_to; nullopt when none does.
std::optional<double> ink_center_x(QWidget *widget, int x_from, int x_to)
{
    const QImage image = widget->grab().toImage();
    // Takes the background from row 4 at mid-width, which has to be clear of both border and text.
    // A glyph reaching that pixel would invert what counts as ink.
    const int background = qGray(image.pixel(image.width() / 2, 4));
    double sum = 0;
    int count = 0;
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = x_from; x < x_to; ++x) {
            // Compares grey levels from 0 to 255. On a background of 255 a pixel must be darker
            // than 165 to count, so faint antialiased edges and slight shading don't pull the
            // mean. The absolute difference makes light text on a dark theme work too.
            if (std::abs(qGray(image.pixel(x, y)) - background) > 90) {
                sum += x;
                ++count;
            }
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

// Qt's combo arrow area plus the stylesheet's margin; the arrow is ink too.
constexpr int ARROW_AREA = 30;

// The application takes ownership of the style, so it is set once and not deleted here. Tests may
// leave the dark stylesheet behind; TearDown puts the light one back so that the next test starts
// from the same state.
class ComboStyleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QApplication::setStyle(new CenteredComboStyle(QStringLiteral("Fusion")));
        qApp->setStyleSheet(build_stylesheet(LIGHT));
    }
    static void TearDownTestSuite() { qApp->setStyleSheet(QString()); }
    void TearDown() override { qApp->setStyleSheet(build_stylesheet(LIGHT)); }
};

// The stylesheet style draws combo labels itself; the centred label must
// survive it (this is the path of the combos inside Qt's own dialogs).
TEST_F(ComboStyleTest, NonEditableLabelIsDrawnCentredUnderTheStylesheet)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("AB"));
    combo.resize(320, 40);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));

    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = false;
    // The expected centre comes from the style's own edit field rectangle, not from the widget's
    // middle, since the arrow takes space on one side.
    const QRect field
        = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const auto center = ink_center_x(&combo, 4, combo.width() - ARROW_AREA);
    ASSERT_TRUE(center.has_value());
    EXPECT_NEAR(*center, field.center().x(), 3.0);
}

TEST_F(ComboStyleTest, FormComboAndCentredFieldShareOneCentreLine)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    configure_form(form);
    auto *edit = new QLineEdit(QStringLiteral("Box"));
    QComboBox *combo = option_combo({QStringLiteral("Box")}, QStringLiteral("Box"));
    auto *focus_sink = new QPushButton(QStringLiteral("."));  // keeps text cursors out of the fields
    form->addRow(QStringLiteral("A"), edit);
    form->addRow(QStringLiteral("B"), combo);
    form->addRow(focus_sink);
    window.resize(420, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    focus_sink->setFocus();

    // A failed ASSERT inside this lambda returns from the lambda alone, so the later stages still
    // run. SCOPED_TRACE adds the stage name to a failure message.
    auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        // Relayout after a resize or restyle may take more than one turn of the
        // event loop: the widths may still agree from before it has started.
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit->width() == combo->width(); }))
            << edit->width() << " vs " << combo->width();
        QApplication::processEvents();
        const auto edit_center = ink_center_x(edit, 4, edit->width() - 4);
        const auto combo_center = ink_center_x(combo, 4, combo->width() - ARROW_AREA);
        ASSERT_TRUE(edit_center && combo_center);
        EXPECT_NEAR(*edit_center, *combo_center, 2.0);
    };
    check("first show");
    window.resize(640, 200);
    check("after a resize");
    qApp->setStyleSheet(build_stylesheet(DARK));
    check("after a theme switch");
}

TEST_F(ComboStyleTest, CompactComboStaysLeftAlignedThroughThemeSwitches)
{
    QComboBox *compact = option_combo({QStringLiteral("All")}, QStringLiteral("All"), true);
    QComboBox *form = option_combo({QStringLiteral("All")}, QStringLiteral("All"));
    QWidget window;
    // Both combos become children of a window declared after them, so the window deletes them.
    // Reparenting happens before show() because a child added to a visible window stays hidden
    // until it is shown itself.
    compact->setParent(&window);
    form->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    EXPECT_EQ(compact->lineEdit()->alignment(), left);
    // Zero margins show that no centring compensation was applied to the compact variant.
    EXPECT_EQ(compact->lineEdit()->textMargins(), QMargins());
    EXPECT_EQ(form->lineEdit()->alignment(), Qt::AlignCenter);
    qApp->setStyleSheet(build_stylesheet(DARK));
    QApplication::processEvents();
    EXPECT_EQ(compact->lineEdit()->alignment(), left);
    EXPECT_EQ(form->lineEdit()->alignment(), Qt::AlignCenter);
}

TEST_F(ComboStyleTest, RepolishKeepsOneDelegateAndOneCompensator)
{
    QComboBox *combo = option_combo({QStringLiteral("a"), QStringLiteral("b")});
    QWidget window;
    combo->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Keeps the pointer from before the restyle. The comparison below then detects a delegate that
    // was replaced by another of the same class.
    auto *delegate = qobject_cast<CenteredPopupDelegate *>(combo->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    qApp->setStyleSheet(build_stylesheet(DARK));
    repolish(combo);
    EXPECT_EQ(combo->itemDelegate(), delegate);
    EXPECT_EQ(combo->findChildren<CenterCompensator *>().size(), 1);
    EXPECT_TRUE(combo->property(CENTER_COMPENSATOR_PROPERTY).toBool());

    // The using declaration makes the inherited protected method public, so the test can read the
    // alignment it fills in without opening the popup.
    struct Probe : CenteredPopupDelegate {
        using CenteredPopupDelegate::initStyleOption;
    } probe;
    QStyleOptionViewItem option;
    probe.initStyleOption(&option, combo->model()->index(1, 0));
    EXPECT_EQ(option.displayAlignment, Qt::AlignCenter);
}

TEST_F(ComboStyleTest, CompensationFollowsTheLineEditGeometry)
{
    QComboBox *combo = option_combo({QStringLiteral("x")});
    QWidget window;
    combo->setParent(&window);
    combo->resize(300, 36);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The line edit is centred left of the combo's middle, and a left margin of twice the offset
    // makes up for it. With a combo 300 wide (centre 149) and a line edit over x 0 to 269 (centre
    // 134), delta is 15; a margin of 30 leaves 30 to 269 for the text, whose centre is 149 again.
    const int delta = combo->rect().center().x() - combo->lineEdit()->geometry().center().x();
    ASSERT_GT(delta, 0) << "the line edit leaves room for the arrow on the right";
    EXPECT_EQ(combo->lineEdit()->textMargins(), QMargins(2 * delta, 0, 0, 0));

    QComboBox hidden;  // zero width: nothing happens until a resize or show
    hidden.setEditable(true);
    hidden.resize(0, 30);
    // Four different nonzero margins, so that a write to any side, even a reset to zero, would
    // show.
    hidden.lineEdit()->setTextMargins(1, 2, 3, 4);
    apply_center_compensation(&hidden);
    EXPECT_EQ(hidden.lineEdit()->textMargins(), QMargins(1, 2, 3, 4));
}

}  // namespace
}  // namespace tolvane
