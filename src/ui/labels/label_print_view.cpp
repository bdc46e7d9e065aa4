/*
 * Runs the label screen: one item is chosen, one label sheet is chosen, and the pair is previewed,
 * printed or written to a PDF. A typed or scanned SKU, or a row of the recent purchases, goes
 * through the item picker, whose signal ends in _on_item; that stores the item in _current, which
 * the preview, the size check and both outputs then read. The sheet comes from the combo box
 * through selected_spec, and the template is loaded anew for each use. Failures and results share
 * one status line, so the step that runs last decides what the user reads.
 */
#include "ui/labels/label_print_view.h"

#include "config.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/barcode/label_image.h"
#include "services/barcode/symbols.h"
#include "services/label_print.h"
#include "stores/label_spec_store.h"
#include "stores/label_template_store.h"
#include "ui/kit/file_reveal.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/labels/label_printing.h"
#include "ui/labels/label_spec_dialog.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcLabelPrintView, "ui.views.label_print_view")

namespace tolvane {

namespace {

// Gives the free functions and RunProgress, which are no QObjects, a tr() in the same translation
// context as the view.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelPrintView)
};

// Bounds of the preview in pixels. They are also the minimum size of the preview label, so the
// layout keeps its place when a narrow sheet gives a smaller picture.
constexpr int PREVIEW_MAX_WIDTH = 360;
constexpr int PREVIEW_MAX_HEIGHT = 300;
constexpr int PLACEHOLDER_ICON_SIDE = 120;
constexpr int RECENT_LIMIT = 30;

// Fewest digits that still read back as the same double: 50.0 gives "50" and 25.4 gives "25.4",
// with no trailing zeros in the tooltip.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Largest size with the label's proportions inside the preview bounds. Full width is tried first:
// 50 × 30 mm gives 360 * 30 / 50 = 216, which fits, so 360 × 216. For 50 × 80 mm the height would
// be 576, so the height is fixed at 300 and the width becomes 187.5, rounded to 188. The lower
// bound of 1 keeps an extremely thin label from giving an empty pixmap. The label width must not
// be zero, as it is a divisor.
QSize preview_size(const LabelSpec &spec)
{
    const double w = spec.label_width_mm();
    const double h = spec.label_height_mm();
    const int height = static_cast<int>(std::lround(PREVIEW_MAX_WIDTH * h / w));
    if (height <= PREVIEW_MAX_HEIGHT)
        return {PREVIEW_MAX_WIDTH, std::max(1, height)};
    return {std::max(1, static_cast<int>(std::lround(PREVIEW_MAX_HEIGHT * w / h))), PREVIEW_MAX_HEIGHT};
}

// Runs this long show a progress dialog that can cancel them.
constexpr qint64 PROGRESS_FROM_LABELS = 5'000;
// Labels between two updates of the dialog. Each update processes events, which would slow the run
// if done for every label.
constexpr qint64 PROGRESS_STEP = 100;

// Progress of one run: a window-modal dialog for long runs, nothing for short ones.
class RunProgress {
public:
    // The callback captures this object, so it must outlive the run that calls it. Leaving the
    // scope, also by an exception, destroys the dialog.
    explicit RunProgress(QWidget *parent)
        : _parent(parent)
    {
    }

    // The dialog opens with the first label drawn, so a print dialog asked
    // before the run is not covered by it.
    LabelProgress callback()
    {
        // True lets the run go on, false asks it to stop. A run below the threshold gets true
        // every time and so cannot be cancelled here.
        return [this](qint64 done, qint64 total) {
            if (total < PROGRESS_FROM_LABELS)
                return true;
            // Built once, on the first call of a long run. The minimum duration of 0 shows it at
            // once instead of after Qt's default delay.
            if (!_dialog) {
                _dialog = std::make_unique<QProgressDialog>(Tr::tr("正在產生標籤…"), Tr::tr("取消"), 0, 1000, _parent);
                _dialog->setWindowModality(Qt::WindowModal);
                _dialog->setMinimumDuration(0);
            }
            // The bar counts in thousandths, so its range does not depend on the run: with 20,000
            // labels, label 100 gives 5 and the last gives 1000. The product is taken in 64 bits
            // before it is narrowed to int. The first and last labels update the bar even when
            // they are no multiple of the step.
            if (done == 1 || done % PROGRESS_STEP == 0 || done == total)
                _dialog->setValue(static_cast<int>(done * 1000 / total));  // window-modal: pumps events
            // Asked for every label, but a click on the cancel button is only noticed while events
            // are processed, so it can take up to one step to have effect.
            return !_dialog->wasCanceled();
        };
    }

private:
    QWidget *_parent;
    std::unique_ptr<QProgressDialog> _dialog;
};

// Runs the dialog modally and returns the name of the new sheet. An empty string means the user
// backed out, which add_spec takes as nothing to do.
QString default_spec_dialog(Repositories &repositories, QWidget *parent)
{
    LabelSpecDialog dialog(repositories, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.created_name();
}

}  // namespace

// The sheet dialog is held as a callable, so add_spec depends only on its result, a name or an
// empty string. Widgets are built first, then connected, and data is loaded last, because loading
// already draws the preview and writes the status.
LabelPrintView::LabelPrintView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _spec_dialog(default_spec_dialog)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(SECTION_SPACING);

    // 1. The item.
    auto *item_card = new Card;
    auto *form_host = new QWidget;
    form_host->setObjectName(QStringLiteral("fieldSection"));  // transparent inside the card
    auto *form = new QFormLayout(form_host);
    configure_form(form);
    _sku_edit = new QLineEdit;
    _sku_edit->setPlaceholderText(Tr::tr("掃描或輸入 SKU / 品名，按 Enter"));
    _name_value = value_label();
    _spec_value = value_label();
    form->addRow(Tr::tr("掃描 / 輸入 SKU / 品名"), _sku_edit);
    form->addRow(Tr::tr("品名"), _name_value);
    form->addRow(Tr::tr("規格"), _spec_value);
    item_card->add_widget(form_host);
    _recent_caption = hint_label(Tr::tr("最近進貨（點選某列載入並列印）"));
    item_card->add_widget(_recent_caption);
    _recent_table = new QTableWidget(0, 4);
    _recent_table->setHorizontalHeaderLabels(
        {Tr::tr("進貨時間"), Tr::tr("品名"), QStringLiteral("SKU"), Tr::tr("類別")});
    CompactTableOptions table_options;
    table_options.selectable = true;
    table_options.resizable = true;
    configure_compact_table(_recent_table, table_options);
    item_card->add_widget(_recent_table);
    column->addWidget(titled_section(Tr::tr("選擇料件"), item_card));

    // 2. The label.
    auto *label_card = new Card;
    _preview = new QLabel;
    _preview->setObjectName(QStringLiteral("previewLabel"));
    _preview->setAlignment(Qt::AlignCenter);
    // The pixmap of a tall or wide sheet is smaller than this area; without the minimum, the rows
    // below would move on each change of sheet.
    _preview->setMinimumSize(PREVIEW_MAX_WIDTH, PREVIEW_MAX_HEIGHT);
    label_card->add_widget(_preview);

    auto *spec_row = new QHBoxLayout;
    spec_row->setSpacing(GROUP_SPACING);
    spec_row->addWidget(new QLabel(Tr::tr("標籤紙規格")));
    _spec_combo = pick_combo();
    spec_row->addWidget(_spec_combo, 1);
    RowActionOptions add_options;
    add_options.icon = themed_icon(QStringLiteral("mdi6.plus"), QStringLiteral("muted"));
    add_options.tooltip = Tr::tr("新增自訂標籤紙規格");
    _add_spec_button = make_row_action_button(add_options);
    RowActionOptions delete_options;
    delete_options.icon = themed_icon(QStringLiteral("mdi6.delete-outline"), QStringLiteral("muted"));
    delete_options.tooltip = Tr::tr("刪除目前選用的自訂規格");
    _delete_spec_button = make_row_action_button(delete_options);
    spec_row->addWidget(_add_spec_button);
    spec_row->addWidget(_delete_spec_button);
    label_card->add_layout(spec_row);

    auto *copies_row = new QHBoxLayout;
    copies_row->setSpacing(GROUP_SPACING);
    copies_row->addWidget(new QLabel(Tr::tr("列印份數")));
    _copies = new QSpinBox;
    // Starts at 1, so the outputs never get a count of zero.
    _copies->setRange(1, MAX_QTY);
    flat_spinbox(_copies);
    copies_row->addWidget(_copies, 1);
    _print_button = primary_button(
        Tr::tr("列印標籤"), themed_icon(QStringLiteral("mdi6.printer-outline"), QStringLiteral("on_accent")));
    _pdf_button = secondary_button(Tr::tr("另存 PDF"));
    copies_row->addWidget(_print_button);
    copies_row->addWidget(_pdf_button);
    label_card->add_layout(copies_row);
    column->addWidget(titled_section(Tr::tr("條碼標籤"), label_card));

    // 3. Status.
    _status = new QLabel;
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    // Messages repeat what the user typed; as plain text, input such as "<b>" is shown literally
    // instead of being taken as markup.
    _status->setTextFormat(Qt::PlainText);
    column->addWidget(_status);
    column->addStretch(1);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->addWidget(centered_form_host(content));

    // Nothing is selected yet. _on_item enables both buttons with an item and disables them again
    // when none is found.
    _print_button->setEnabled(false);
    _pdf_button->setEnabled(false);

    ItemPickerOptions picker_options;
    picker_options.trigger = ItemPickerOptions::Trigger::return_pressed;
    picker_options.select_all_on_resolve = true;
    // Resolves on Enter, not on each keystroke, which suits a scanner that ends its input with
    // Enter.
    _picker = new ItemPicker(_repositories, _sku_edit, picker_options);
    connect(_picker, &ItemPicker::item_resolved, this, [this](const std::optional<Item> &item) {
        guard(lcLabelPrintView(), QStringLiteral("showing an item failed"), _status, [&] { _on_item(item); });
    });
    // A click on a row, or Enter on it from the keyboard.
    for (const auto signal : {&QTableWidget::cellClicked, &QTableWidget::cellActivated}) {
        // _load_recent writes entry n of _recent into row n, so the row number indexes the list
        // directly. The range check covers a row with no entry behind it.
        connect(_recent_table, signal, this, [this](int row, int) {
            if (row < 0 || row >= _recent.size())
                return;
            // Setting the text does not emit returnPressed, so the picker has to be told to
            // resolve. From there a clicked row takes the same path as a scan.
            _sku_edit->setText(_recent[row].sku);
            guard(lcLabelPrintView(), QStringLiteral("resolving a recent item failed"), _status,
                [this] { _picker->resolve(); });
        });
    }
    // Fires for a user's choice and for add_spec selecting a new sheet, but not while _fill_specs
    // rebuilds the list, which blocks the combo's signals.
    connect(_spec_combo, &QComboBox::currentIndexChanged, this, [this] {
        guard(lcLabelPrintView(), QStringLiteral("switching the label sheet failed"), _status,
            [this] { _on_spec_picked(); });
    });
    connect(_add_spec_button, &QPushButton::clicked, this, [this] { add_spec(); });
    connect(_delete_spec_button, &QPushButton::clicked, this, [this] { delete_spec(); });
    // Focus returns to the SKU field whether or not the print succeeded. It is done here, so
    // calling print_current directly leaves the focus alone.
    connect(_print_button, &QPushButton::clicked, this, [this] {
        print_current();
        _focus_scan();
    });
    connect(_pdf_button, &QPushButton::clicked, this, [this] {
        save_pdf();
        _focus_scan();
    });

    _refresh = new LazyRefresh(
        this, [this] { _reload(); }, LazyRefresh::ShowReload::Always);
    // A failed load is reported in the status line instead of escaping the constructor, so the
    // screen still opens.
    guard(lcLabelPrintView(), QStringLiteral("loading the label screen failed"), _status, [this] {
        _load_recent();
        _fill_specs();
    });
}

void LabelPrintView::refresh_data()
{
    _refresh->request();
}

// Puts the cursor in the SKU field on each show, so scanning can start without a click.
void LabelPrintView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _sku_edit->setFocus();
}

void LabelPrintView::_focus_scan()
{
    // Selected, so the next scan replaces the SKU just printed.
    _sku_edit->setFocus();
    _sku_edit->selectAll();
}

// Does not touch _current itself: the chosen item stays unless the picker emits item_resolved.
void LabelPrintView::_reload()
{
    guard(lcLabelPrintView(), QStringLiteral("reloading the label screen failed"), _status, [this] {
        _picker->reload();
        _load_recent();
        _fill_specs();
    });
}

// Rereads the latest purchases and rewrites the table in the same order. With no purchases, the
// caption and the table are both hidden.
void LabelPrintView::_load_recent()
{
    _recent = _repositories.txn.recent_purchased_items(RECENT_LIMIT);
    _recent_table->setRowCount(static_cast<int>(_recent.size()));
    for (int row = 0; row < _recent.size(); ++row) {
        const RecentPurchasedItem &item = _recent[row];
        // The first ten characters are the length of a YYYY-MM-DD date, which drops the time of
        // day. An item without a category gets a fixed caption.
        set_table_row(_recent_table, row,
            {item.last_purchase_at.left(10), item.name, item.sku, item.category_name.value_or(Tr::tr("未分類"))});
    }
    fit_compact_table_height(_recent_table);
    const bool any = !_recent.isEmpty();
    _recent_caption->setVisible(any);
    _recent_table->setVisible(any);
}

// Rebuilds the name-to-sheet map and the combo together; selected_spec looks up the combo's text
// in the map, so the two must hold the same names.
void LabelPrintView::_fill_specs()
{
    _specs.clear();
    const QList<LabelSpec> specs = available_specs(_repositories);
    {
        // Clearing and filling a combo changes its current index. Unblocked, that would run
        // _on_spec_picked and store the first sheet as the active one before the stored choice is
        // read below.
        const QSignalBlocker blocker(_spec_combo);
        _spec_combo->clear();
        for (const LabelSpec &spec : specs) {
            _specs.insert(spec.name(), spec);
            _spec_combo->addItem(spec.name(), spec.name());
        }
        // findData gives -1 when the stored sheet is not in the list, and the first entry is then
        // selected. That fallback is not stored, since the signals are still blocked.
        const int index = _spec_combo->findData(load_active_spec(_repositories).name());
        _spec_combo->setCurrentIndex(std::max(0, index));
    }
    // The blocked signal would have done these two steps, so they are called by hand.
    _update_spec_tooltip();
    _refresh_label();
}

// Returns a copy, which stays valid when _fill_specs clears the map. The stored sheet stands in
// when the combo's text has no entry, as with an empty list.
LabelSpec LabelPrintView::selected_spec()
{
    const auto found = _specs.constFind(_spec_combo->currentText());
    if (found != _specs.constEnd())
        return *found;
    return load_active_spec(_repositories);
}

// Stores the choice at once, so the next _fill_specs selects the same sheet again.
void LabelPrintView::_on_spec_picked()
{
    save_active_spec(_spec_combo->currentText());
    _update_spec_tooltip();
    _refresh_label();
}

void LabelPrintView::_update_spec_tooltip()
{
    const LabelSpec spec = selected_spec();
    const QString grid
        = spec.labels_per_page() > 1 ? Tr::tr("每頁 %1 格").arg(spec.labels_per_page()) : Tr::tr("單張標籤");
    // The three values go in with one arg() call, so a "%" inside one of them is not taken for a
    // placeholder.
    _spec_combo->setToolTip(Tr::tr("標籤 %1 × %2 mm\u3000·\u3000%3")
                                .arg(shortest(spec.label_width_mm()), shortest(spec.label_height_mm()), grid));
}

// Takes the picker's result; no value means that nothing matched or the field is empty. An
// inactive item is marked in its name but can still be printed.
void LabelPrintView::_on_item(const std::optional<Item> &item)
{
    _current = item;
    if (!item) {
        _name_value->setText(PLACEHOLDER_DASH);
        _spec_value->setText(PLACEHOLDER_DASH);
        _print_button->setEnabled(false);
        _pdf_button->setEnabled(false);
        // Only the preview is redrawn here, back to the placeholder icon, because the status line
        // is set just below.
        _draw_preview();
        const QString typed = _sku_edit->text().trimmed();
        // An empty field clears the status, while text without a match is reported as a failure.
        set_status(_status, typed.isEmpty() ? QString() : Tr::tr("查無此 SKU「%1」。").arg(typed), typed.isEmpty());
        return;
    }
    _name_value->setText(item->is_active ? item->name : item->name + Tr::tr("（已停用）"));
    const QString spec = item->spec.value_or(QString());
    _spec_value->setText(spec.isEmpty() ? PLACEHOLDER_DASH : spec);
    _print_button->setEnabled(true);
    _pdf_button->setEnabled(true);
    _refresh_label();
}

// The order matters: _size_check overwrites the status, even with an empty text when there is no
// warning, so a preview failure must be written after it to stay visible. Without an item, neither
// step touches the status.
void LabelPrintView::_refresh_label()
{
    const std::optional<QString> failure = _draw_preview();
    _size_check();
    if (failure)
        set_status(_status, *failure, false);
}

// Draws the label, or the placeholder icon when there is no item or drawing fails. The error is
// caught and returned as a message, so the caller decides whether it reaches the status line.
std::optional<QString> LabelPrintView::_draw_preview()
{
    const LabelSpec spec = selected_spec();
    const QSize size = preview_size(spec);
    // A new pixmap has undefined content until it is filled. White also serves as the paper around
    // the label.
    QPixmap canvas(size);
    canvas.fill(Qt::white);
    const auto show_icon = [&] {
        QPainter painter(&canvas);
        const QPixmap icon = themed_icon(QStringLiteral("mdi6.barcode"), QStringLiteral("muted"))
                                 .pixmap(PLACEHOLDER_ICON_SIDE, PLACEHOLDER_ICON_SIDE);
        // Centred by the size the icon really has, which can be smaller than requested. On a 360 ×
        // 216 canvas a 120-pixel icon lands at 120, 48.
        painter.drawPixmap((size.width() - icon.width()) / 2, (size.height() - icon.height()) / 2, icon);
    };
    std::optional<QString> failure;
    if (!_current) {
        show_icon();
    } else {
        try {
            const QImage label = make_label(*_current, load_template(), spec.label_width_mm(), spec.label_height_mm());
            // The canvas size is rounded to whole pixels, so the label's proportions can differ
            // slightly from it; the image keeps its own and is centred.
            const QImage fitted = label.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&canvas);
            painter.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
        } catch (...) {
            log_failure(lcLabelPrintView(), QStringLiteral("label preview failed"), std::current_exception());
            failure = user_message(std::current_exception());
            // The painter of the try block has ended by now, so the icon can open its own; a
            // pixmap takes one active painter at a time.
            show_icon();
        }
    }
    _preview->setPixmap(canvas);
    return failure;
}

// Checks the barcode with the template and sheet size used by the preview. No warning clears the
// status line.
void LabelPrintView::_size_check()
{
    if (!_current)
        return;
    const LabelSpec spec = selected_spec();
    const std::optional<QString> warning
        = barcode_size_warning(_current->sku, load_template(), spec.label_width_mm(), spec.label_height_mm());
    set_status(_status, warning.value_or(QString()), !warning);
}

// Prints the chosen item in the chosen number of copies; does nothing without an item.
void LabelPrintView::print_current()
{
    if (!_current)
        return;
    // Read once, so the number printed and the number reported agree.
    const int copies = _copies->value();
    // Adds the failure prefix to errors only, for whatever guard reports.
    const StatusTarget target([this](const QString &message, bool ok) {
        set_status(_status, ok ? message : Tr::tr("列印失敗：%1").arg(message), ok);
    });
    guard(lcLabelPrintView(), QStringLiteral("printing labels failed"), target, [&] {
        RunProgress progress(this);
        // A false result leaves the status as it was; only a true one is reported as sent.
        if (print_labels({{*_current, copies}}, selected_spec(), load_template(), this, progress.callback()))
            set_status(_status, Tr::tr("已送印 %1 張標籤。").arg(copies), true);
    });
}

// Replaces path separators, other characters that Windows forbids in file names, and control
// characters by an underscore, one for one: "AB/12:3" gives "labels_AB_12_3.pdf".
QString LabelPrintView::pdf_file_name(const QString &sku)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe = sku;
    for (QChar &ch : safe) {
        if (ch.unicode() < 0x20 || forbidden.contains(ch))
            ch = QLatin1Char('_');
    }
    return QStringLiteral("labels_") + safe + QStringLiteral(".pdf");
}

// Writes the PDF into the configured folder and opens it. The name depends on the SKU alone, so
// the same item gives the same path each time.
void LabelPrintView::save_pdf()
{
    if (!_current)
        return;
    const QString folder = config::label_output_dir();
    const QString path = QDir(folder).filePath(pdf_file_name(_current->sku));
    const StatusTarget target([this](const QString &message, bool ok) {
        set_status(_status, ok ? message : Tr::tr("另存 PDF 失敗：%1").arg(message), ok);
    });
    bool cancelled = false;
    const bool written = guard(lcLabelPrintView(), QStringLiteral("writing the label PDF failed"), target, [&] {
        // mkpath also succeeds when the folder already exists. The exception makes guard report
        // the failure like one from the rendering.
        if (!QDir().mkpath(folder))
            throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(QDir::toNativeSeparators(folder)));
        RunProgress progress(this);
        // An empty result means the run was cancelled. It is no error, so guard still returns true
        // and the flag has to carry it out.
        cancelled = render_labels_pdf(
            {{*_current, _copies->value()}}, selected_spec(), path, load_template(), progress.callback())
                        .isEmpty();
    });
    if (!written || cancelled)
        return;
    // The PDF exists at this point, so a failed opening reports the full path for the user to find
    // it.
    if (!open_local_file(path)) {
        set_status(_status,
            Tr::tr("PDF 已產生於 %1，但無法自動開啟：%2")
                .arg(QDir::toNativeSeparators(path), Tr::tr("找不到可開啟 PDF 檔的預設程式")),
            false);
        return;
    }
    set_status(_status, Tr::tr("已另存 PDF「%1」").arg(QFileInfo(path).fileName()), true);
}

// Lets the user define a sheet and selects it. An empty name from the dialog changes nothing.
void LabelPrintView::add_spec()
{
    guard(lcLabelPrintView(), QStringLiteral("adding a label sheet failed"), _status, [this] {
        const QString name = _spec_dialog(_repositories, this);
        if (name.isEmpty())
            return;
        // The combo must be refilled first, or the new name could not be found in it.
        _fill_specs();
        const int index = _spec_combo->findData(name);
        if (index >= 0)
            _spec_combo->setCurrentIndex(index);  // saves it as the active sheet
        // Written last, because refilling and selecting both refresh the label, which can
        // overwrite the status.
        set_status(_status, Tr::tr("已新增標籤紙規格：%1").arg(name), true);
    });
}

void LabelPrintView::delete_spec()
{
    guard(lcLabelPrintView(), QStringLiteral("deleting a label sheet failed"), _status, [this] {
        const LabelSpec spec = selected_spec();
        // Only user-made sheets carry an id; a built-in one has none to delete by and is refused.
        if (!spec.id()) {
            set_status(_status, Tr::tr("內建規格不可刪除 —— 只有自己新增的自訂規格能刪。"), false);
            return;
        }
        _repositories.label_spec.delete_(*spec.id());
        _fill_specs();
        // Comes after the refill for the same reason as in add_spec. The sheet was copied above,
        // so its name is still there after the map is rebuilt.
        set_status(_status, Tr::tr("已刪除標籤紙規格：%1").arg(spec.name()), true);
    });
}

}  // namespace tolvane
