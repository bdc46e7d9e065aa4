/*
 * Builds the form for a custom label sheet and stores what it holds. The constructor lays out the
 * fields common to both kinds plus a block of grid settings that shows only for A4. The add button
 * runs add(), which passes _store() to the guard; that checks the name, fills the fields for the
 * chosen kind, lets LabelSpec check them, writes the sheet and accepts the dialog. A throw at any
 * of these steps comes before accept(), so the dialog stays open with its values.
 */
#include "ui/labels/label_spec_dialog.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/label_print.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLabelSpecDialog, "ui.views.label_spec_dialog")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelSpecDialog)
};

constexpr double MAX_MM = 1000.0;
constexpr double A4_WIDTH_MM = 210.0;
constexpr double A4_HEIGHT_MM = 297.0;
// Stored as the data of the combo entries and compared in code, so the visible texts can be
// translated freely.
const QString KIND_ROLL = QStringLiteral("roll");
const QString KIND_A4 = QStringLiteral("a4");

// Makes a millimetre box with one decimal, so 12.34 is held as 12.3. The range is set before the
// value because setValue() clamps to the current range, and a new box ends at 99.99.
QDoubleSpinBox *mm_spin(double minimum, double value)
{
    auto *box = new QDoubleSpinBox;
    box->setDecimals(1);
    box->setRange(minimum, MAX_MM);
    box->setValue(value);
    flat_spinbox(box);
    return box;
}

}  // namespace

LabelSpecDialog::LabelSpecDialog(Repositories &repositories, QWidget *parent)
    : QDialog(parent)
    , _repositories(repositories)
{
    setWindowTitle(Tr::tr("新增標籤紙規格"));
    setMinimumWidth(FORM_DIALOG_MIN_WIDTH);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *form = new QFormLayout;
    configure_form(form);
    _kind = pick_combo();
    _kind->addItem(Tr::tr("熱感標籤捲（一張紙一張標籤）"), KIND_ROLL);
    _kind->addItem(Tr::tr("A4 多格貼紙"), KIND_A4);
    _name = new QLineEdit;
    _name->setPlaceholderText(Tr::tr("尺寸名稱，例如「熱感 45×35mm」"));
    _width = mm_spin(5.0, 40.0);
    _height = mm_spin(5.0, 30.0);
    form->addRow(Tr::tr("規格類型"), _kind);
    form->addRow(Tr::tr("名稱"), _name);
    form->addRow(Tr::tr("標籤寬度（mm）"), _width);
    form->addRow(Tr::tr("標籤高度（mm）"), _height);
    root->addLayout(form);

    _a4_block = new QWidget;
    auto *a4_layout = new QVBoxLayout(_a4_block);
    a4_layout->setContentsMargins(NO_MARGINS);
    a4_layout->setSpacing(GROUP_SPACING);
    a4_layout->addWidget(hint_label(Tr::tr("頁面固定為 A4（210 × 297 mm）；下列為格線排版設定。")));
    auto *grid = new QFormLayout;
    configure_form(grid);
    grid->setVerticalSpacing(GROUP_SPACING);
    _columns = count_spin(1, 20, 2);
    _rows = count_spin(1, 30, 5);
    _margin_top = mm_spin(0.0, 12.0);
    _margin_left = mm_spin(0.0, 12.0);
    _gap_x = mm_spin(0.0, 6.0);
    _gap_y = mm_spin(0.0, 6.0);
    grid->addRow(Tr::tr("每列欄數（格）"), _columns);
    grid->addRow(Tr::tr("每頁列數（格）"), _rows);
    grid->addRow(Tr::tr("上邊界（mm）"), _margin_top);
    grid->addRow(Tr::tr("左邊界（mm）"), _margin_left);
    grid->addRow(Tr::tr("標籤橫向間距（mm）"), _gap_x);
    grid->addRow(Tr::tr("標籤縱向間距（mm）"), _gap_y);
    a4_layout->addLayout(grid);
    // The handler for _kind is connected further down, after the entries are added, so the
    // starting state is set by hand; hidden fits the roll entry, which is first in the list.
    _a4_block->setVisible(false);
    root->addWidget(_a4_block);

    _status = new QLabel;
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);
    root->addWidget(_status);

    _add_button = primary_button(Tr::tr("新增"));
    auto *cancel = secondary_button(Tr::tr("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(GROUP_SPACING);
    buttons->addWidget(_add_button, 1);
    buttons->addWidget(cancel);
    root->addLayout(buttons);

    connect(_kind, &QComboBox::currentIndexChanged, this,
        [this] { _a4_block->setVisible(_kind->currentData().toString() == KIND_A4); });
    connect(_add_button, &QPushButton::clicked, this, [this] { add(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void LabelSpecDialog::add()
{
    // The message of a failure gets the "新增失敗" prefix, while one that comes with ok set is shown
    // unchanged.
    guard(lcLabelSpecDialog(), QStringLiteral("adding a label sheet failed"),
        StatusTarget([this](const QString &message, bool ok) {
            set_status(_status, ok ? message : Tr::tr("新增失敗：%1").arg(message), ok);
        }),
        [this] { _store(); });
}

void LabelSpecDialog::_store()
{
    // Trimmed once here, so the emptiness test, the duplicate test and the stored name all use the
    // same text.
    const QString name = _name->text().trimmed();
    if (name.isEmpty())
        throw ValidationError(Tr::tr("請輸入規格名稱"));
    // A name must be new among both the stored sheets and the built-in ones, which live in a
    // constant and not in the repository.
    bool taken = _repositories.label_spec.get_by_name(name).has_value();
    for (const LabelSpec &spec : BUILTIN_LABEL_SPECS)
        taken = taken || spec.name() == name;
    if (taken)
        throw ValidationError(Tr::tr("規格名稱「%1」已存在").arg(name));

    LabelSpec::Fields fields;
    fields.name = name;
    fields.label_width_mm = _width->value();
    fields.label_height_mm = _height->value();
    if (_kind->currentData().toString() == KIND_A4) {
        // Only the label size comes from the shared fields; the page is fixed. With the starting
        // values, two 40 mm columns, a 12 mm margin and one 6 mm gap take 98 of the 210 mm width.
        fields.page_width_mm = A4_WIDTH_MM;
        fields.page_height_mm = A4_HEIGHT_MM;
        fields.columns = _columns->value();
        fields.rows = _rows->value();
        fields.margin_top_mm = _margin_top->value();
        fields.margin_left_mm = _margin_left->value();
        fields.gap_x_mm = _gap_x->value();
        fields.gap_y_mm = _gap_y->value();
    } else {
        // On a roll the page is the label itself: a 40×30 mm label gets a 40×30 mm page. The grid
        // fields keep their defaults, whatever the hidden block holds.
        fields.page_width_mm = fields.label_width_mm;
        fields.page_height_mm = fields.label_height_mm;
    }
    const LabelSpec spec(fields);  // the sheet's own geometry check
    _repositories.label_spec.add(spec);
    // Set after the sheet is stored and before accept(), so the name is there for whoever reacts
    // to the dialog closing and stays empty when storing fails.
    _created_name = name;
    accept();
}

}  // namespace tolvane
