/*
 * Tests the helpers that build form controls: status labels and toasts, combo boxes, warehouse and
 * id selection, the centred scrolling host and small label and layout functions. Most cases create
 * a control through its helper and check properties, but sizes are read after the window is
 * exposed, when layouts have settled. The warehouse tests go through a sequence of refills in
 * which each step starts from the selection left by the one before. Controls without a parent are
 * held in a unique_ptr, and the rest belong to a window or host.
 */
#include "ui/widgets/forms.h"

#include "models/errors.h"
#include "ui/kit/theme.h"
#include "ui/widgets/events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

QList<QLabel *> toasts_of(QWidget *window)
{
    // The search stops at direct children, so a toast attached to a page inside the window would
    // not be found.
    return window->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
}

TEST(SetStatus, FailureStaysInTheLabelAsPlainRedText)
{
    QWidget window;
    auto *label = new QLabel(&window);
    // The tags must come back unchanged and be shown as characters, which is why both the text and
    // its format are checked.
    set_status(label, QStringLiteral("<b>庫存不足</b>"), false);
    EXPECT_EQ(label->text(), QStringLiteral("<b>庫存不足</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->property("role").toString(), QStringLiteral("danger"));
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(toasts_of(&window).isEmpty());
}

TEST(SetStatus, SuccessClearsTheLabelAndToastsOnlyAMessage)
{
    QWidget window;
    auto *page = new QWidget(&window);
    auto *label = new QLabel(page);
    // Starts from a failure so that the next call has red text and a role to clear.
    set_status(label, QStringLiteral("錯誤"), false);

    set_status(label, QString(), true);
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->property("role").toString(), QString());
    EXPECT_TRUE(toasts_of(&window).isEmpty());

    // The label sits on a page within the window. The message leaves the label empty and shows up
    // as a toast on the window itself.
    set_status(label, QStringLiteral("已儲存"), true);
    EXPECT_TRUE(label->text().isEmpty());
    const QList<QLabel *> toasts = toasts_of(&window);
    ASSERT_EQ(toasts.size(), 1) << "on the label's window, not its page";
    EXPECT_EQ(toasts.first()->text(), QStringLiteral("已儲存"));
    EXPECT_EQ(toasts.first()->property("tone").toString(), QStringLiteral("success"));
}

TEST(OptionCombo, ShowsAnyCurrentTextAndNeverGrowsByTyping)
{
    // The current text is not one of the two options. It must be shown without being added to the
    // list.
    QComboBox *combo = option_combo({QStringLiteral("個"), QStringLiteral("組")}, QStringLiteral("盒"));
    QWidget window;
    combo->setParent(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(combo->currentText(), QStringLiteral("盒"));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("個"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("組"));

    combo->lineEdit()->setFocus();
    // Selecting everything makes the typed text replace the old one. Otherwise the result would be
    // a mix of both.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("box"));  // QTest types ASCII only
    // Return is the key on which an editable combo may insert its text as a new item, so the count
    // is checked after it.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo->currentText(), QStringLiteral("box"));
    EXPECT_EQ(combo->count(), 2);
}

TEST(PickCombo, IsAReadOnlyEditableCombo)
{
    // The compact form must differ only in its marker property among the settings checked here.
    for (const bool compact : {false, true}) {
        std::unique_ptr<QComboBox> combo(pick_combo(compact));
        ASSERT_TRUE(combo->isEditable());
        EXPECT_TRUE(combo->lineEdit()->isReadOnly());
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
        EXPECT_EQ(combo->sizeAdjustPolicy(), QComboBox::AdjustToContents);
        EXPECT_EQ(combo->property("_compactCombo").toBool(), compact);
    }
}

TEST(ComboSizing, PopupWidensToTheLongestItemButTheComboDoesNot)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QComboBox *combo = pick_combo();
    const QString longest = QStringLiteral("一個很長很長很長很長的倉庫名稱 Warehouse number seven");
    combo->addItem(QStringLiteral("A"));
    combo->addItem(longest);
    // Much narrower than the longest item, so the list and the combo must end up with different
    // widths.
    combo->setFixedWidth(120);
    layout->addWidget(combo);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    combo->showPopup();
    const int advance = combo->view()->fontMetrics().horizontalAdvance(longest);
    // The list is as wide as its longest text plus padding, but not narrower than the combo. A
    // text of 400 pixels gives 400 plus the padding, and a text of 50 would give 120 if the
    // padding were under 70.
    EXPECT_EQ(combo->view()->minimumWidth(), std::max(120, advance + POPUP_H_PADDING));
    EXPECT_EQ(combo->width(), 120);
    combo->hidePopup();
}

TEST(ComboSizing, AtItsHintAStyledComboShowsItsLongestItemWhole)
{
    for (const Palette *palette : {&LIGHT, &DARK}) {
        // Style sheets change padding and fonts, and with them the room for text, so both palettes
        // are measured. The sheet applies to the whole application and is cleared after the loop
        // to keep it from later tests.
        qApp->setStyleSheet(build_stylesheet(*palette));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QComboBox *combo = pick_combo();
        const QString longest = QStringLiteral("Thermal label roll (one label per page)");
        combo->addItems({QStringLiteral("A4 label sheet"), longest});
        combo->setCurrentIndex(1);
        layout->addWidget(combo);
        layout->addStretch(1);
        // Sizes the window to its layout's hint, so the combo gets the width it asks for and the
        // check is made at exactly that width.
        window.adjustSize();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(combo->width(), combo->sizeHint().width());
        // Compares the room inside the line edit, not the combo's outer width, with the text drawn
        // in the field's own font.
        EXPECT_GE(
            line_edit_text_rect(combo->lineEdit()).width(), combo->lineEdit()->fontMetrics().horizontalAdvance(longest))
            << palette->name.toStdString();
    }
    qApp->setStyleSheet(QString());
}

TEST(ComboSizing, CompactCombosReserveRoomForTheArrow)
{
    std::unique_ptr<QComboBox> compact(option_combo({QStringLiteral("全部")}, QString(), true));
    std::unique_ptr<QComboBox> form(option_combo({QStringLiteral("全部")}));
    // The reserve is added to the width alone, and the heights must match. Both hints are checked
    // because a layout may shrink a combo to its minimum.
    EXPECT_EQ(compact->sizeHint(), form->sizeHint() + QSize(ARROW_CLIP_RESERVE, 0));
    EXPECT_EQ(compact->minimumSizeHint(), form->minimumSizeHint() + QSize(ARROW_CLIP_RESERVE, 0));
}

// Builds a record with just the fields the combo tests depend on. By default it is active and not
// the default warehouse.
Warehouse warehouse(qint64 id, const QString &name, bool is_default = false, bool is_active = true)
{
    Warehouse w;
    w.id = id;
    w.name = name;
    w.is_default = is_default;
    w.is_active = is_active;
    return w;
}

TEST(WarehouseCombo, RefillKeepsTheChoiceWithoutEmitting)
{
    std::unique_ptr<QComboBox> combo(warehouse_combo({warehouse(1, "主倉", true), warehouse(2, "門市")}));
    EXPECT_EQ(combo->currentData().toLongLong(), 1) << "the default first";
    // Chooses warehouse 2, which is not the default, so keeping the choice can be told apart from
    // falling back.
    combo->setCurrentIndex(1);

    // The spies are attached after the first choice, so they count only what happens during the
    // refills.
    QSignalSpy index_changed(combo.get(), &QComboBox::currentIndexChanged);
    QSignalSpy text_changed(combo.get(), &QComboBox::currentTextChanged);
    QSignalSpy edit_changed(combo.get(), &QComboBox::editTextChanged);

    struct Step {
        const char *what;
        QList<Warehouse> warehouses;
        qint64 expected;
        bool forget_choice = false;
    };
    // Choice 2 survives although its position moves from 1 to 2. Once it is inactive, default 1
    // takes over. When 1 is missing from the list, the new default 3 is chosen, and with no choice
    // and no default the first entry, 5, is used.
    const Step steps[] = {
        {"a warehouse was added", {warehouse(3, "倉庫 C"), warehouse(1, "主倉", true), warehouse(2, "門市")}, 2},
        {"the chosen one was deactivated",
            {warehouse(3, "倉庫 C"), warehouse(1, "主倉", true), warehouse(2, "門市", false, false)}, 1},
        {"the default moved", {warehouse(3, "倉庫 C", true), warehouse(4, "D")}, 3},
        {"nothing remembered and no default", {warehouse(5, "E"), warehouse(6, "F")}, 5, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (step.forget_choice) {
            // Clearing the index by hand would emit signals too, and the spies would wrongly count
            // them against the refill.
            const QSignalBlocker quiet(combo.get());
            combo->setCurrentIndex(-1);
        }
        populate_warehouse_combo(combo.get(), step.warehouses);
        EXPECT_EQ(selected_warehouse_id(combo.get()), step.expected);
        // The text of an editable combo lives in its line edit, so it could lag behind the index
        // after a silent refill.
        EXPECT_EQ(combo->currentText(), combo->itemText(combo->currentIndex()));
    }
    // A refill replaces the items: the last list had two warehouses, and nothing remains from the
    // earlier ones.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(index_changed.count(), 0);
    EXPECT_EQ(text_changed.count(), 0);
    EXPECT_EQ(edit_changed.count(), 0);
}

TEST(WarehouseCombo, OnlyActiveWarehousesInListOrder)
{
    // The default is second in the list, which shows that it is selected without being moved to
    // the front. The inactive one is left out.
    std::unique_ptr<QComboBox> combo(
        warehouse_combo({warehouse(2, "B"), warehouse(1, "A", true), warehouse(3, "C", false, false)}));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("B"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("A"));
    EXPECT_EQ(selected_warehouse_id(combo.get()), 1);
}

TEST(WarehouseCombo, NothingSelectedIsAValidationError)
{
    std::unique_ptr<QComboBox> combo(warehouse_combo({}));
    EXPECT_EQ(combo->currentIndex(), -1);
    try {
        selected_warehouse_id(combo.get());
        // Reached only if no exception was thrown. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "expected a validation error";
    } catch (const ValidationError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("請先選擇倉庫"));
    }
}

TEST(SelectedId, NoCurrentItemAndTheNoneEntryGiveNothing)
{
    std::unique_ptr<QComboBox> combo(pick_combo());
    EXPECT_EQ(selected_id(combo.get()), std::nullopt) << "empty combo";
    // An entry with an invalid variant stands for no choice, whereas an id of 0 is a real value.
    // Index 0 therefore gives nothing and index 2 gives 0.
    combo->addItem(QStringLiteral("（不指定）"), QVariant());
    combo->addItem(QStringLiteral("大盛"), QVariant::fromValue<qint64>(7));
    combo->addItem(QStringLiteral("零號"), QVariant::fromValue<qint64>(0));
    const std::pair<int, std::optional<qint64>> cases[] = {{-1, std::nullopt}, {0, std::nullopt}, {1, 7}, {2, 0}};
    for (const auto &[index, expected] : cases) {
        combo->setCurrentIndex(index);
        EXPECT_EQ(selected_id(combo.get()), expected) << "index " << index;
    }
}

TEST(CenteredFormHost, FormIsCentredUpToItsWidthAndShrinksBelowIt)
{
    for (const int window_width : {1000, 500}) {
        SCOPED_TRACE(window_width);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->addWidget(new QLabel(QStringLiteral("form")));
        layout->addStretch(1);
        // The host takes over the content, so destroying the host at the end of each round frees
        // both.
        std::unique_ptr<QScrollArea> host(centered_form_host(content));
        EXPECT_EQ(host->widget()->objectName(), QStringLiteral("formHost"));
        EXPECT_EQ(host->frameShape(), QFrame::NoFrame);
        host->resize(window_width, 400);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // The viewport is measured instead of the window because it is the area the form is laid
        // out in.
        const int viewport = host->viewport()->width();
        if (window_width > FORM_MAX_WIDTH) {
            EXPECT_EQ(content->width(), FORM_MAX_WIDTH);
            EXPECT_NEAR(content->x(), (viewport - FORM_MAX_WIDTH) / 2, 1);
        } else {
            // The side stretches weigh 1 against the form's 100.
            EXPECT_NEAR(content->width(), viewport * 100 / 102, 1);
        }
        EXPECT_EQ(content->y(), 0) << "at the top";
    }
}

TEST(CenteredFormHost, ShortFormFloatsInTheMiddleWithVcenter)
{
    auto *content = new QWidget;
    content->setFixedHeight(100);
    std::unique_ptr<QScrollArea> host(centered_form_host(content, 960, true));
    host->resize(1200, 400);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    EXPECT_EQ(content->width(), 960);
    // With a viewport 400 high, the free space is 300 and the form starts at y = 150.
    EXPECT_NEAR(content->y(), (host->viewport()->height() - 100) / 2, 1);
}

TEST(CenteredFormHost, LowWindowScrollsInsteadOfCuttingTheForm)
{
    auto *content = new QWidget;
    // The form needs 800 pixels in a window 300 high. It must keep its full height and be reached
    // by scrolling.
    content->setMinimumHeight(800);
    std::unique_ptr<QScrollArea> host(centered_form_host(content));
    host->resize(800, 300);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    EXPECT_TRUE(host->verticalScrollBar()->isVisible());
    EXPECT_EQ(content->height(), 800);
}

TEST(FormHelpers, LabelsAndLayouts)
{
    // The caption is escaped before the red mark is added, so its tags appear as text while the
    // mark's own markup still works in rich text.
    std::unique_ptr<QLabel> required(required_label(QStringLiteral("名稱 <i>")));
    EXPECT_EQ(required->textFormat(), Qt::RichText);
    EXPECT_EQ(required->text(), QStringLiteral("名稱 &lt;i&gt; <span style='color:#ef4444;'>＊</span>"));

    std::unique_ptr<QLabel> value(value_label());
    EXPECT_EQ(value->text(), QStringLiteral("—"));
    EXPECT_EQ(value->objectName(), QStringLiteral("fieldValue"));
    EXPECT_EQ(value->textFormat(), Qt::PlainText);
    EXPECT_TRUE(value->wordWrap());

    // The second argument centres the paragraph, and without it the align attribute is absent. The
    // text is escaped in both cases, and a line break becomes a br tag.
    std::unique_ptr<QLabel> hint(hint_label(QStringLiteral("先掃描 <b>SKU</b>"), true));
    EXPECT_EQ(hint->objectName(), QStringLiteral("stepDesc"));
    EXPECT_EQ(hint->text(),
        QStringLiteral("<p align=\"center\" style=\"margin:0; line-height:150%;\">先掃描 &lt;b&gt;SKU&lt;/b&gt;</p>"));
    std::unique_ptr<QLabel> left_hint(hint_label(QStringLiteral("x & y\nz")));
    EXPECT_EQ(left_hint->text(), QStringLiteral("<p style=\"margin:0; line-height:150%;\">x &amp; y<br>z</p>"));

    auto *check = new QLabel(QStringLiteral("x"));
    std::unique_ptr<QWidget> field(centered_field(check));
    EXPECT_EQ(field->objectName(), QStringLiteral("centeredField"));
    field->resize(300, 30);
    field->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
    // Both centres are in the field's coordinates, because the geometry of a child is relative to
    // its parent.
    EXPECT_NEAR(check->geometry().center().x(), field->rect().center().x(), 1);

    QFormLayout form;
    configure_form(&form);
    EXPECT_EQ(form.verticalSpacing(), 12);
    EXPECT_EQ(form.horizontalSpacing(), 20);
    EXPECT_EQ(form.fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);

    QSpinBox spin;
    flat_spinbox(&spin);
    EXPECT_EQ(spin.buttonSymbols(), QAbstractSpinBox::NoButtons);
}

}  // namespace
}  // namespace tolvane
