/*
 * Drives the dialog for new label paper specs through its widgets and add(), then compares the
 * outcome with the label_spec repository. Kind index 0 is the roll and hides the grid fields;
 * index 1 is the A4 sheet and shows them. Hidden grid values stay in the widgets but must not leak
 * into a stored roll. A refused add leaves the dialog unaccepted, with a message and the input as
 * typed.
 */
#include "ui/labels/label_spec_dialog.h"

#include "db/repository/repo_fixture.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class LabelSpecDialogTest : public test::RepoTest {
protected:
    // Selects by position, so it relies on the combo listing the roll first and A4 second.
    static void choose_a4(LabelSpecDialog &dialog) { dialog.kind_combo()->setCurrentIndex(1); }
};

TEST_F(LabelSpecDialogTest, DefaultsAndTheA4Block)
{
    LabelSpecDialog dialog(repos());
    // isVisible() is false for any child of a window that is not shown, so the A4 block checks
    // below need the dialog on screen.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新增標籤紙規格"));
    EXPECT_EQ(dialog.kind_combo()->currentData().toString(), QStringLiteral("roll"));
    EXPECT_DOUBLE_EQ(dialog.width_spin()->value(), 40.0);
    EXPECT_DOUBLE_EQ(dialog.height_spin()->value(), 30.0);
    EXPECT_EQ(dialog.width_spin()->decimals(), 1);
    EXPECT_DOUBLE_EQ(dialog.width_spin()->minimum(), 5.0);
    EXPECT_DOUBLE_EQ(dialog.gap_x_spin()->maximum(), 1000.0);
    EXPECT_EQ(dialog.columns_spin()->maximum(), 20);
    EXPECT_EQ(dialog.rows_spin()->maximum(), 30);
    EXPECT_FALSE(dialog.a4_block()->isVisible());
    choose_a4(dialog);
    EXPECT_TRUE(dialog.a4_block()->isVisible());
    dialog.columns_spin()->setValue(7);
    dialog.kind_combo()->setCurrentIndex(0);
    EXPECT_FALSE(dialog.a4_block()->isVisible());
    EXPECT_EQ(dialog.columns_spin()->value(), 7);  // kept while hidden
}

TEST_F(LabelSpecDialogTest, RollIsStoredOneByOneIgnoringTheGrid)
{
    LabelSpecDialog dialog(repos());
    dialog.name_edit()->setText(QStringLiteral("  熱感 45×35mm "));
    dialog.width_spin()->setValue(45);
    dialog.height_spin()->setValue(35);
    // Visits A4 only to leave nine columns behind, then returns to the roll. The stored 1 x 1 grid
    // shows that add() goes by the selected kind, not by leftover widget values.
    choose_a4(dialog);
    dialog.columns_spin()->setValue(9);
    dialog.kind_combo()->setCurrentIndex(0);
    dialog.add();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.created_name(), QStringLiteral("熱感 45×35mm"));
    const auto stored = repos().label_spec.get_by_name(QStringLiteral("熱感 45×35mm"));
    ASSERT_TRUE(stored.has_value());
    // A roll has no separate page size to enter: the page becomes the label itself, 45 x 35 mm.
    EXPECT_DOUBLE_EQ(stored->page_width_mm(), 45);
    EXPECT_DOUBLE_EQ(stored->page_height_mm(), 35);
    EXPECT_EQ(stored->columns(), 1);
    EXPECT_EQ(stored->rows(), 1);
    EXPECT_DOUBLE_EQ(stored->margin_left_mm(), 0);
    EXPECT_DOUBLE_EQ(stored->gap_x_mm(), 0);
}

TEST_F(LabelSpecDialogTest, FailuresStayInTheDialog)
{
    repos().label_spec.add(LabelSpec({.name = QStringLiteral("mine"),
        .page_width_mm = 40,
        .page_height_mm = 30,
        .label_width_mm = 40,
        .label_height_mm = 30}));
    struct Case {
        QString name;
        double width;
        QString message;
    };
    // Each case breaks one rule: a blank name, a name refused although this test never stored it,
    // a stored name once the trailing space is trimmed, and a grid that is too wide. For the last,
    // 2 x 100 mm + 12 + 6 = 218 mm exceeds the 210 mm page.
    const Case cases[] = {
        {QStringLiteral("   "), 90, QStringLiteral("新增失敗：請輸入規格名稱")},
        {QStringLiteral("熱感標籤捲 40×30mm"), 90, QStringLiteral("新增失敗：規格名稱「熱感標籤捲 40×30mm」已存在")},
        {QStringLiteral("mine "), 90, QStringLiteral("新增失敗：規格名稱「mine」已存在")},
        {QStringLiteral("wide"), 100, QStringLiteral("新增失敗：標籤格寬度超出頁面，請調整欄數 / 尺寸 / 邊界")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        LabelSpecDialog dialog(repos());
        choose_a4(dialog);
        dialog.name_edit()->setText(c.name);
        dialog.width_spin()->setValue(c.width);
        dialog.add();
        EXPECT_EQ(dialog.status_label()->text(), c.message);
        EXPECT_EQ(dialog.status_label()->objectName(), QStringLiteral("statusLabel"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.created_name().isEmpty());
        EXPECT_EQ(dialog.name_edit()->text(), c.name);
    }
    // Only the spec added at the start is there, so no refused attempt wrote a row.
    EXPECT_EQ(repos().label_spec.list_all().size(), 1);

    // 2 x 90 mm + 12 + 6 = 198 mm fits the page.
    LabelSpecDialog dialog(repos());
    choose_a4(dialog);
    dialog.name_edit()->setText(QStringLiteral("A4 2x5"));
    dialog.width_spin()->setValue(90);
    dialog.height_spin()->setValue(50);
    dialog.add();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto stored = repos().label_spec.get_by_name(QStringLiteral("A4 2x5"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->page_width_mm(), 210);
    EXPECT_DOUBLE_EQ(stored->page_height_mm(), 297);
    // Two columns by five rows give 10.
    EXPECT_EQ(stored->labels_per_page(), 10);
}

}  // namespace
}  // namespace tolvane
