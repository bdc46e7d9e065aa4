/*
 * Builds the modal form that creates or edits one work order, and holds the helpers that list its
 * issued parts and name its PDF files. The constructor lays out the cards, connects the signals,
 * and then either fills the fields from the given order or proposes a number. Saving checks the
 * input, overlays the fields on a copy of the held order, writes it and closes the dialog through
 * accept(), which announces the change. PDF export instead works from the order as it was when the
 * dialog opened. Both run inside guard with the status label as the place for messages, so helpers
 * report problems by throwing.
 */
#include "ui/repairs/work_order_dialog.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/customer_profile.h"
#include "services/money.h"
#include "services/quote_pdf.h"
#include "services/text_rules.h"
#include "stores/shop_profile_store.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/photos/attachment_panel.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"
#include "ui/widgets/toast.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvane {

namespace {

Q_LOGGING_CATEGORY(lcWorkOrderDialog, "ui.views.work_order_dialog")

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(WorkOrderDialog)
};

constexpr int FAULT_HEIGHT = 72;
constexpr int NOTE_HEIGHT = 56;
constexpr int MIN_WIDTH = 540;
// Serves both as the display format of the start field and as the text form of warranty_start.
// fill_from parses with the same pattern that save writes, so changing it would leave already
// stored dates unreadable.
const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");

// Falls back to the id when the item was not found, so item 42 shows as "#42" and the row can
// still be traced.
QString item_label(const std::optional<Item> &item, qint64 item_id)
{
    return item ? item->name : QStringLiteral("#%1").arg(item_id);
}

// Initial value of _save_file_dialog. It wraps getSaveFileName because a function pointer does not
// carry that function's default arguments. Cancelling yields an empty string, which write_pdf
// takes as the signal to stop.
QString default_save_file(QWidget *parent, const QString &title, const QString &default_name, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, title, default_name, filter);
}

}  // namespace

// Joins title, order number and date; only the number is cleaned, the title goes in as given. With
// title "T", number "RO/10:24" and 9 March 2025 the result is "T-RO_10_24-20250309.pdf". The three
// values go through one arg() call, so a "%2" typed into an order number is not taken for a
// placeholder.
QString default_pdf_name(const QString &title, const QString &order_no, const QDate &today)
{
    QString safe = order_no;
    for (QChar &ch : safe) {
        const char16_t c = ch.unicode();
        // Control characters, DEL, path separators and the other characters Windows refuses in
        // file names. Each is replaced one for one, so the number keeps its length.
        if (c < 0x20 || c == 0x7f || QStringView(u"/\\:*?\"<>|").contains(ch))
            ch = QChar(u'_');
    }
    return QStringLiteral("%1-%2-%3.pdf").arg(title, safe, today.toString(QStringLiteral("yyyyMMdd")));
}

// Returns one entry per consumption record, in the repository's order. Items and costs are fetched
// in bulk by id and matched up afterwards, which avoids a query per part.
QList<IssuedPart> issued_parts(Repositories &repositories, qint64 work_order_id)
{
    const QList<ItemQuantity> consumed = repositories.txn.consumption_by_work_order(work_order_id);
    QList<qint64> ids;
    ids.reserve(consumed.size());
    for (const ItemQuantity &part : consumed)
        ids.append(part.item_id);
    // Only this order's items: the mean over the whole ledger is not needed.
    const QMap<qint64, double> costs = repositories.txn.average_unit_costs(ids);
    const QMap<qint64, Item> items = repositories.item.get_many(ids);
    QList<IssuedPart> parts;
    parts.reserve(consumed.size());
    for (const ItemQuantity &part : consumed) {
        IssuedPart issued;
        issued.item_id = part.item_id;
        // A find rather than value(), which would hand back a default-built Item for a missing key
        // and hide that the item is absent. The cost below is treated the same way: no known cost
        // stays empty and is not turned into 0.
        if (const auto item = items.constFind(part.item_id); item != items.cend())
            issued.item = *item;
        issued.quantity = part.quantity;
        if (const auto cost = costs.constFind(part.item_id); cost != costs.cend())
            issued.unit_cost = *cost;
        parts.append(issued);
    }
    return parts;
}

WorkOrderDialog::WorkOrderDialog(Repositories &repositories, std::optional<WorkOrder> order, QWidget *parent)
    : QDialog(parent)
    , _repositories(repositories)
    , _order(std::move(order))
    , _save_file_dialog(default_save_file)
{
    setModal(true);
    setWindowTitle(_order ? Tr::tr("維修工單 — %1").arg(_order->order_no) : Tr::tr("新增維修工單"));
    setMinimumWidth(MIN_WIDTH);
    resize_within_screen(this, QSize(600, 860));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("formHost"));
    auto *body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(NO_MARGINS);
    body_layout->setSpacing(SECTION_SPACING);
    body_layout->addWidget(build_intake_card());
    body_layout->addWidget(build_service_card());
    // These sections read or attach data by the order's id, so a new order does without them. That
    // is why fill_from tests _parts_table before loading parts.
    if (_order && _order->id) {
        body_layout->addWidget(build_parts_card());
        body_layout->addWidget(build_photos_card());
        body_layout->addLayout(build_pdf_row());
    }
    body_layout->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);
    root->addWidget(_status);

    _save = primary_button(Tr::tr("儲存"), QIcon(), this);
    _cancel = secondary_button(Tr::tr("取消"), this);
    ActionBarOptions bar;
    bar.left = {_save};
    bar.right = {_cancel};
    bar.separator = true;
    root->addLayout(form_action_bar(bar));

    connect(_save, &QPushButton::clicked, this, &WorkOrderDialog::save);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the fields are filled, so setting the customer in fill_from can already
    // trigger the lookup. The explicit update_contact() further down covers the case where the
    // text does not change and no signal comes.
    connect(_customer, &QComboBox::currentTextChanged, this, [this] {
        guard(lcWorkOrderDialog(), QStringLiteral("contact lookup failed"), _status, [this] { update_contact(); });
    });
    connect(_warranty_days, &QSpinBox::valueChanged, this, [this] { update_warranty_visibility(); });

    // Has to come after the cards and the status label are built, since it writes to the fields
    // and hands the label to guard.
    guard(lcWorkOrderDialog(), QStringLiteral("opening the work order failed"), _status, [this] {
        if (_order)
            fill_from(*_order);
        else
            propose_number();
        update_contact();
    });
    // Needed even after filling: setting the spin box to the 0 it already holds emits no
    // valueChanged, and the start date would stay visible for an order without warranty.
    update_warranty_visibility();
}

QWidget *WorkOrderDialog::build_intake_card()
{
    auto *card = new Card(Tr::tr("受理資料"),
        Tr::tr("一張工單對應一次維修服務。受理時填客戶與機型 / "
               "故障；之後在出庫登錄可把領用的料件綁到這張工單，於工單清單雙擊即見領料與估計成本。"));
    auto *form = new QFormLayout;
    configure_form(form);

    _order_no = new QLineEdit(card);
    _order_no->setPlaceholderText(Tr::tr("工單號，例如 RO-1024"));
    form->addRow(required_label(Tr::tr("工單號")), _order_no);

    // The leading empty entry lets an order go without a customer; save stores no customer id for
    // it.
    QStringList names {QString()};
    for (const Partner &partner : _repositories.partner.list_all(QString(ROLE_CUSTOMER)))
        names.append(partner.name);
    _customer = option_combo(names);
    _customer->setParent(card);
    // Full width like the line edits around it; its list holds names of any length.
    _customer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->addRow(Tr::tr("客戶"), _customer);

    _contact = value_label();
    form->addRow(Tr::tr("聯絡資訊"), _contact);

    _device = new QLineEdit(card);
    form->addRow(Tr::tr("機型 / 設備"), _device);

    _imei = new QLineEdit(card);
    _imei->setPlaceholderText(Tr::tr("送修裝置 IMEI / 序號，可空"));
    form->addRow(Tr::tr("IMEI / 序號"), _imei);

    _fault = new QPlainTextEdit(card);
    _fault->setFixedHeight(FAULT_HEIGHT);
    _fault->setTabChangesFocus(true);
    _fault->setPlaceholderText(Tr::tr("客訴症狀 / 檢測發現，可多行"));
    form->addRow(Tr::tr("故障描述"), _fault);

    card->add_layout(form);
    return card;
}

QWidget *WorkOrderDialog::build_service_card()
{
    auto *card = new Card(Tr::tr("維修與保固"),
        Tr::tr("保固天數 > 0 時才需填起算日,到期日 = 起算日 + 保固天數(於工單清單「保固到期」欄顯示,即將到期 / "
               "已過保會以顏色標示);0 天表示無保固。"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    _status_combo = pick_combo();
    _status_combo->setParent(card);
    _status_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The label is for display, the status text travels as item data. fill_from and save both go
    // through the data, so labels can be reworded or translated without touching stored orders.
    for (const WorkOrderStatus status : WORK_ORDER_STATUSES)
        _status_combo->addItem(work_order_status_label(status), to_text(status));
    grid->addWidget(new QLabel(Tr::tr("狀態"), card), 0, 0);
    grid->addWidget(_status_combo, 0, 1);

    _labor = new QDoubleSpinBox(card);
    _labor->setRange(0, MAX_PRICE);
    // Whole amounts only; a loaded value with a fraction is rounded by the spin box.
    _labor->setDecimals(0);
    flat_spinbox(_labor);
    grid->addWidget(new QLabel(Tr::tr("工資（元）"), card), 0, 2);
    grid->addWidget(_labor, 0, 3);

    _warranty_days = new QSpinBox(card);
    _warranty_days->setRange(0, MAX_WARRANTY_DAYS);
    flat_spinbox(_warranty_days);
    grid->addWidget(new QLabel(Tr::tr("保固（天）"), card), 1, 0);
    grid->addWidget(_warranty_days, 1, 1);

    _start_label = new QLabel(Tr::tr("起算"), card);
    // Today is the default and remains in place when the order has no stored start date or one
    // that does not parse.
    _start = new QDateEdit(QDate::currentDate(), card);
    _start->setCalendarPopup(true);
    _start->setDisplayFormat(DATE_FORMAT);
    grid->addWidget(_start_label, 1, 2);
    grid->addWidget(_start, 1, 3);

    _note = new QPlainTextEdit(card);
    _note->setFixedHeight(NOTE_HEIGHT);
    _note->setTabChangesFocus(true);
    grid->addWidget(new QLabel(Tr::tr("備註"), card), 2, 0);
    grid->addWidget(_note, 2, 1, 1, 3);

    card->add_layout(grid);
    return card;
}

// Creates the empty table and total label; load_parts fills them later. The column order here must
// match the cell list built there.
QWidget *WorkOrderDialog::build_parts_card()
{
    auto *card = new Card(
        Tr::tr("領用料件"), Tr::tr("成本為估計值 —— 以各料件的加權平均進貨單價推算；未登錄進貨單價的料件不計入金額。"));
    _parts_table
        = make_readonly_table({Tr::tr("品名"), Tr::tr("SKU"), Tr::tr("領用數量"), Tr::tr("單位成本"), Tr::tr("小計")},
            READONLY_TABLE_MIN_HEIGHT);
    _parts_table->setParent(card);
    card->add_widget(_parts_table);
    _parts_total = new QLabel(card);
    _parts_total->setObjectName(QStringLiteral("panelTitle"));
    _parts_total->setTextFormat(Qt::PlainText);
    card->add_widget(_parts_total);
    return card;
}

// Requires a stored order, as it dereferences the id. The message callback captures the dialog and
// reads _status when it is called, which matters because that label is created after the cards.
QWidget *WorkOrderDialog::build_photos_card()
{
    auto *card = new Card(Tr::tr("照片附件"),
        Tr::tr("維修前後照片可作售後糾紛舉證；點縮圖可放大檢視，點該列右側 ✕ "
               "移除。照片可從電腦選檔、從收件匣挑（手機先傳的那批），或當場用手機掃碼上傳。"));
    // Photos are stored as soon as they are added, whether or not the order is saved.
    _photos = new AttachmentPanel(
        _repositories, work_order_target(_repositories, *_order->id), Tr::tr("　＋ 加入照片"),
        [this](const QString &message, bool ok) { set_status(_status, message, ok); }, card);
    card->add_widget(_photos);
    return card;
}

// The buttons belong to the dialog, while the returned layout has no parent until the constructor
// adds it to the body layout.
QLayout *WorkOrderDialog::build_pdf_row()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(GROUP_SPACING);
    auto *caption = new QLabel(Tr::tr("輸出 PDF 給客戶"), this);
    caption->setObjectName(QStringLiteral("fieldCaption"));
    row->addWidget(caption);
    row->addStretch(1);
    _quote_button = secondary_button(Tr::tr("估價單 PDF"), this);
    apply_themed_icon(_quote_button, QStringLiteral("mdi6.file-document-outline"), QStringLiteral("muted"));
    _repair_button = secondary_button(Tr::tr("維修單 PDF"), this);
    apply_themed_icon(_repair_button, QStringLiteral("mdi6.clipboard-check-outline"), QStringLiteral("muted"));
    row->addWidget(_quote_button);
    row->addWidget(_repair_button);
    connect(_quote_button, &QPushButton::clicked, this, [this] { export_pdf(QString(QUOTE)); });
    connect(_repair_button, &QPushButton::clicked, this, [this] { export_pdf(QString(REPAIR)); });
    return row;
}

// Copies a given order into the widgets. The customer is stored by id but shown by name, so it is
// looked up first; an id that finds no partner leaves the name empty.
void WorkOrderDialog::fill_from(const WorkOrder &order)
{
    _order_no->setText(order.order_no);
    _labor->setValue(order.labor_cost);
    QString customer_name;
    if (order.customer_id) {
        if (const auto customer = _repositories.partner.get(*order.customer_id))
            customer_name = customer->name;
    }
    _customer->setCurrentText(customer_name);
    _device->setText(order.device.value_or(QString()));
    _imei->setText(order.imei.value_or(QString()));
    _fault->setPlainText(order.fault.value_or(QString()));
    // findData returns -1 for a status the list does not hold; the box then keeps its current
    // entry.
    const int status_index = _status_combo->findData(to_text(order.status));
    if (status_index >= 0)
        _status_combo->setCurrentIndex(status_index);
    _warranty_days->setValue(order.warranty_days);
    if (order.warranty_start) {
        const QDate start = QDate::fromString(*order.warranty_start, DATE_FORMAT);
        if (start.isValid())
            _start->setDate(start);
    }
    _note->setPlainText(order.note.value_or(QString()));
    if (_parts_table)
        load_parts();
}

// Catches Error itself rather than leaving it to the surrounding guard, so the constructor still
// goes on to update_contact(). The field is then left empty for a number to be typed by hand.
void WorkOrderDialog::propose_number()
{
    try {
        _order_no->setText(_repositories.work_order.next_auto_no());
    } catch (const Error &error) {
        _order_no->clear();
        set_status(_status, error.message(), false);
    }
}

// Searches by the name in the box rather than by the order's customer id, because the user may
// have just changed it. Blank or space-only text shows a dash without a query.
void WorkOrderDialog::update_contact()
{
    const QString name = _customer->currentText().trimmed();
    if (name.isEmpty()) {
        _contact->setText(PLACEHOLDER_DASH);
        return;
    }
    _contact->setText(contact_summary(_repositories.partner.get_by_name(name), name));
}

// Only hides the date, its value stays: going from 30 days to 0 and back to 30 brings the same
// start date up again.
void WorkOrderDialog::update_warranty_visibility()
{
    const bool shown = _warranty_days->value() > 0;
    _start_label->setVisible(shown);
    _start->setVisible(shown);
}

// Needs both the parts card and a stored id, which fill_from ensures by testing the table, built
// only for an order with an id.
void WorkOrderDialog::load_parts()
{
    const QList<IssuedPart> parts = issued_parts(_repositories, *_order->id);
    _parts_table->setRowCount(static_cast<int>(parts.size()));
    double total = 0.0;
    for (int row = 0; row < parts.size(); ++row) {
        const IssuedPart &part = parts[row];
        QString unit_text = PLACEHOLDER_DASH;
        QString subtotal_text = PLACEHOLDER_DASH;
        // A unit cost of 12.5 and a quantity of 3 add 37.5 to the total. A part without a known
        // cost shows dashes and adds nothing, so the total covers just the priced parts. Subtotals
        // are summed before formatting.
        if (part.unit_cost) {
            const double subtotal = *part.unit_cost * static_cast<double>(part.quantity);
            unit_text = format_amount(*part.unit_cost, 1);
            subtotal_text = format_amount(subtotal);
            total += subtotal;
        }
        set_table_row(_parts_table, row,
            {item_label(part.item, part.item_id), part.item ? part.item->sku : PLACEHOLDER_DASH,
                QString::number(part.quantity), unit_text, subtotal_text});
    }
    _parts_total->setText(Tr::tr("估計料件成本合計：%1").arg(format_amount(total)));
}

// Everything that can fail comes before accept(), so an exception skips it and leaves the dialog
// open with the input intact.
void WorkOrderDialog::save()
{
    const StatusTarget target(
        [this](const QString &message, bool ok) { set_status(_status, Tr::tr("儲存失敗：%1").arg(message), ok); });
    guard(lcWorkOrderDialog(), QStringLiteral("saving the work order failed"), target, [this] {
        const QString order_no = _order_no->text().trimmed();
        if (order_no.isEmpty())
            throw ValidationError(Tr::tr("工單號不可空白"));
        // Finding the number is a conflict unless it belongs to the order being edited. Order 7
        // may keep its own number, but the same number found on order 9 is refused; for a new
        // order any match is refused.
        if (const auto other = _repositories.work_order.get_by_no(order_no)) {
            if (!_order || other->id != _order->id)
                throw ValidationError(Tr::tr("工單號「%1」已被其他工單使用").arg(order_no));
        }

        // Resolved after the number checks, because get_or_create may add a partner and a refused
        // number should not leave one behind.
        std::optional<qint64> customer_id;
        const QString customer_name = _customer->currentText().trimmed();
        if (!customer_name.isEmpty())
            customer_id = _repositories.partner.get_or_create(customer_name, false, true).id;

        const int days = _warranty_days->value();
        WorkOrder order;
        // Starting from the held order keeps its id and any field this form does not show.
        if (_order)
            order = *_order;
        order.order_no = order_no;
        order.customer_id = customer_id;
        order.device = optional_text(_device);
        order.imei = optional_text(_imei);
        order.note = text_or_null(_note->toPlainText().trimmed());
        order.fault = text_or_null(_fault->toPlainText().trimmed());
        order.status = work_order_status_from_text(_status_combo->currentData().toString());
        order.labor_cost = _labor->value();
        order.warranty_days = days;
        // Without warranty days no start is stored, whatever date the hidden field still holds.
        order.warranty_start = days > 0 ? std::optional<QString>(_start->date().toString(DATE_FORMAT)) : std::nullopt;

        // The id carried over from the held order decides: present means update the row, absent
        // means add a new one.
        if (order.id)
            _repositories.work_order.update(order);
        else
            _repositories.work_order.add(order);
        accept();
    });
}

// Emits the change signal before the base class closes the dialog, so listeners are told on every
// accept, without save having to do it.
void WorkOrderDialog::accept()
{
    Q_EMIT data_bus().changed();
    QDialog::accept();
}

// Wraps write_pdf so that a failure message names the document being produced.
void WorkOrderDialog::export_pdf(const QString &doc_type)
{
    const QString title = doc_title(doc_type);
    const StatusTarget target([this, title](const QString &message, bool ok) {
        set_status(_status, Tr::tr("%1產生失敗：%2").arg(title, message), ok);
    });
    guard(lcWorkOrderDialog(), QStringLiteral("writing the customer document failed"), target,
        [&] { write_pdf(doc_type, title); });
}

void WorkOrderDialog::write_pdf(const QString &doc_type, const QString &title)
{
    // The buttons exist only for orders with an id; this check also protects the dereferences
    // below.
    if (!_order || !_order->id)
        return;
    const QString path = _save_file_dialog(this, Tr::tr("另存%1").arg(title),
        default_pdf_name(title, _order->order_no, QDate::currentDate()), Tr::tr("PDF 檔 (*.pdf)"));
    // Cancelled file choice: nothing is written and the status text stays as it was.
    if (path.isEmpty())
        return;

    // Both stay empty when the order has no customer or the id finds no partner; the document is
    // produced all the same.
    QString customer_name;
    QString contact;
    if (_order->customer_id) {
        if (const auto customer = _repositories.partner.get(*_order->customer_id)) {
            customer_name = customer->name;
            contact = contact_detail(*customer);
        }
    }
    // The customer's document takes unit prices from these lines, not the average purchase costs
    // that issued_parts gathers for the parts table.
    const QList<IssuedPriceLine> issued_lines = _repositories.txn.quote_lines_by_work_order(*_order->id);
    QList<qint64> ids;
    for (const IssuedPriceLine &issued : issued_lines)
        ids.append(issued.item_id);
    const QMap<qint64, Item> items = _repositories.item.get_many(ids);
    QList<QuoteLine> lines;
    for (const IssuedPriceLine &issued : issued_lines) {
        const auto item = items.constFind(issued.item_id);
        // Same "#id" fallback as the parts table, so a line with a missing item still appears with
        // its quantity and price.
        lines.append({item == items.cend() ? QStringLiteral("#%1").arg(issued.item_id) : item->name, issued.quantity,
            issued.unit_price});
    }
    // The labour as the field shows it; everything else as stored when the dialog opened.
    const QString written = render_quote_pdf(
        path, doc_type, load_shop_profile(), *_order, customer_name, lines, _labor->value(), contact);
    // Shows the file name from the path the renderer returned, without its folder.
    set_status(_status, Tr::tr("已產生%1「%2」").arg(title, QFileInfo(written).fileName()), true);
}

}  // namespace tolvane
