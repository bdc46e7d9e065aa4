/*
 * Answers a scanned or typed code with an item page or a serial number page, showing at most one
 * of them. The text goes through the ItemPicker, whose item_resolved signal leads to
 * _on_item_resolved; that method chooses between the item, a serial lookup and the not-found
 * message. The _show_ methods refill widgets the constructor built once, finding the value labels
 * by the keys in INFO_ROWS and SERIAL_ROWS. Showing an item also stores the photo path and
 * movement ids that later clicks rely on. Lookups run inside guard, which is given the status
 * label for reporting failures.
 */
#include "ui/stock_views/lookup_view.h"

#include "db/repository/price_history.h"
#include "db/repository/repositories.h"
#include "services/attachments.h"
#include "services/money.h"
#include "services/text_rules.h"
#include "services/warranty.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/stock_entry/entry_support.h"
#include "ui/stock_entry/item_picker.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/photo_strip.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>
#include <utility>

Q_LOGGING_CATEGORY(lcLookupView, "ui.views.lookup")

namespace tolvane {

namespace {

// The context must equal the "LookupView" used in the QT_TRANSLATE_NOOP tables below; otherwise
// Tr::tr(label) finds no translation and returns the source text.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LookupView)
};

constexpr int FORM_ROW_GAP = 18;
constexpr int HERO_SPACING = 2;
constexpr int HERO_GAP = 10;
constexpr int RESULT_ROW_SPACING = 24;
constexpr int SEARCH_BUTTON_GAP = 10;
// Index of the operator column in the movement table: time 0, type 1, quantity 2, operator 3,
// photo 4. Change it together with the header list and the cells set in _show_movements.
constexpr int OPERATOR_COLUMN = 3;

using Row = std::pair<const char *, const char *>;

// Array order is display order, and each key must match one used in _show_item. The labels are
// only marked for translation here, since static data is built before a translator is installed;
// rows_card translates them.
const std::array<Row, 12> INFO_ROWS {{
    {"sku", QT_TRANSLATE_NOOP("LookupView", "SKU")},
    {"name", QT_TRANSLATE_NOOP("LookupView", "品名")},
    {"spec", QT_TRANSLATE_NOOP("LookupView", "規格")},
    {"category", QT_TRANSLATE_NOOP("LookupView", "分類")},
    {"unit", QT_TRANSLATE_NOOP("LookupView", "單位")},
    {"location", QT_TRANSLATE_NOOP("LookupView", "存放位置")},
    {"reorder", QT_TRANSLATE_NOOP("LookupView", "安全庫存量")},
    {"supplier", QT_TRANSLATE_NOOP("LookupView", "供應商（近期進貨）")},
    {"note", QT_TRANSLATE_NOOP("LookupView", "備註")},
    {"cost_price", QT_TRANSLATE_NOOP("LookupView", "最近成本")},
    {"sell_price", QT_TRANSLATE_NOOP("LookupView", "最近建議售價")},
    {"created", QT_TRANSLATE_NOOP("LookupView", "建立時間")},
}};

// Keys must match those in _show_serial. The constructor also looks up "warranty" by name to turn
// that value into the badge.
const std::array<Row, 6> SERIAL_ROWS {{
    {"serial", QT_TRANSLATE_NOOP("LookupView", "序號 / IMEI")},
    {"item", QT_TRANSLATE_NOOP("LookupView", "對應料件")},
    {"status", QT_TRANSLATE_NOOP("LookupView", "狀態")},
    {"customer", QT_TRANSLATE_NOOP("LookupView", "售出客戶")},
    {"sold_at", QT_TRANSLATE_NOOP("LookupView", "售出日期")},
    {"warranty", QT_TRANSLATE_NOOP("LookupView", "保固狀態")},
}};

const std::array<Row, 3> SERIAL_STATUS_LABELS {{
    {STATUS_IN_STOCK, QT_TRANSLATE_NOOP("LookupView", "在庫（未售出）")},
    {STATUS_SOLD, QT_TRANSLATE_NOOP("LookupView", "已售出")},
    {STATUS_SCRAPPED, QT_TRANSLATE_NOOP("LookupView", "已報廢")},
}};

// Null and empty text both become the dash, so a row never looks unfilled.
QString or_dash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : PLACEHOLDER_DASH;
}

// Translates a stored status code; a code not in the table is returned unchanged, so it remains
// visible to the user.
QString serial_status_label(const QString &status)
{
    for (const auto &[code, label] : SERIAL_STATUS_LABELS) {
        if (status == QLatin1String(code))
            return Tr::tr(label);
    }
    return status;
}

// Maps a warranty status to the value set as the label's "role" property. A null status equals
// none of the codes and so ends as muted.
QString warranty_role(const std::optional<QString> &status)
{
    if (status == QLatin1String(STATUS_ACTIVE))
        return QStringLiteral("success");
    if (status == QLatin1String(STATUS_SOON))
        return QStringLiteral("warning");
    if (status == QLatin1String(STATUS_EXPIRED))
        return QStringLiteral("danger");
    return QStringLiteral("muted");
}

// Plain text keeps stored names and locations from being read as markup by QLabel.
QLabel *caption_label(const QString &text = {})
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("fieldCaption"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Lets the user select values such as the SKU or serial number with the mouse and copy them.
QLabel *selectable_value()
{
    QLabel *label = value_label();
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A card of label and value rows; the value labels are stored by key.
template <std::size_t N> Card *rows_card(const std::array<Row, N> &rows, QHash<QString, QLabel *> &values)
{
    auto *card = new Card;
    auto *form = new QFormLayout;
    configure_form(form);
    form->setVerticalSpacing(FORM_ROW_GAP);
    for (const auto &[key, label] : rows) {
        QLabel *value = selectable_value();
        // The hash only finds the label again by key; once added to the form, it belongs to the
        // widget that holds the layout.
        values.insert(QString::fromLatin1(key), value);
        form->addRow(Tr::tr(label), value);
    }
    card->add_layout(form);
    return card;
}

// Holds content centred and at most as wide as the results grow.
QWidget *centered_row(QWidget *content)
{
    content->setMaximumWidth(LookupView::RESULT_MAX_WIDTH);
    auto *host = new QWidget;
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(NO_MARGINS);
    row->addStretch(1);
    // With stretch factors 1, 100 and 1 the content takes nearly all the width, about 1000 of 1020
    // pixels, until it reaches its maximum. Beyond that the two sides share the spare space
    // equally, which centres it.
    row->addWidget(content, 100);
    row->addStretch(1);
    return host;
}

void set_role(QLabel *label, const QString &role)
{
    // A style sheet does not pick up a changed property by itself, so the label is repolished for
    // the new role to show.
    label->setProperty("role", role);
    repolish(label);
}

}  // namespace

// Builds every widget once; lookups later change only contents and visibility. Most widgets in the
// initialiser list start without a parent and get one when their layout is attached to a widget.
// The repositories are held by reference and must outlive the view.
LookupView::LookupView(Repositories &repos, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _today([] { return QDate::currentDate(); })
    , _search(new QLineEdit)
    , _status(new QLabel)
    , _empty_hint(empty_state_label(Tr::tr("掃描或輸入 SKU 條碼，這裡顯示料件登錄資訊、庫存與最近異動")))
    , _banner(new QLabel(Tr::tr("⚠ 此料件已停用 —— 不再出現在庫存清單，僅供處理剩餘的實體庫存。")))
    , _thumb(thumb_button(QPixmap()))
    , _hero_name(new QLabel)
    , _meta(caption_label())
    , _stock_number(new QLabel)
    , _stock_warning(new QLabel)
    , _split(caption_label())
    , _movements(new QTableWidget(0, 5))
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *search_box = new QWidget;
    auto *search_row = new QHBoxLayout(search_box);
    search_row->setContentsMargins(NO_MARGINS);
    search_row->setSpacing(SEARCH_BUTTON_GAP);
    _search->setObjectName(QStringLiteral("searchEdit"));
    _search->setPlaceholderText(Tr::tr("掃描或輸入 SKU / 品名，按 Enter 查詢"));
    QPushButton *search_button = primary_button(Tr::tr("查詢"));
    apply_themed_icon(search_button, QStringLiteral("mdi6.magnify"), QStringLiteral("on_accent"));
    search_row->addWidget(_search, 1);
    search_row->addWidget(search_button);
    root->addWidget(centered_row(search_box));

    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);
    root->addWidget(_status);
    // The hint and the two result hosts share the same stretch factor in this layout. Only one of
    // the three is shown at a time, so that one receives the remaining height.
    root->addWidget(_empty_hint, 1);

    // Item results: banner, hero card, then master data beside the movements.
    auto *results = new QWidget;
    auto *column = new QVBoxLayout(results);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(SECTION_SPACING);
    _banner->setObjectName(QStringLiteral("deactivatedBanner"));
    _banner->setWordWrap(true);
    _banner->setTextFormat(Qt::PlainText);
    column->addWidget(_banner);

    auto *hero = new Card;
    hero->body()->setSpacing(HERO_SPACING);
    _hero_name->setObjectName(QStringLiteral("lookupHeroName"));
    _hero_name->setWordWrap(true);
    _hero_name->setTextFormat(Qt::PlainText);
    _hero_name->setAlignment(Qt::AlignCenter);
    _meta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _stock_number->setObjectName(QStringLiteral("stockNumber"));
    _stock_number->setTextFormat(Qt::PlainText);
    _stock_number->setAlignment(Qt::AlignCenter);
    _stock_warning->setObjectName(QStringLiteral("stockWarning"));
    _stock_warning->setWordWrap(true);
    _stock_warning->setTextFormat(Qt::PlainText);
    _stock_warning->setAlignment(Qt::AlignCenter);
    _split->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _split->setWordWrap(true);
    hero->body()->addWidget(_thumb, 0, Qt::AlignHCenter);
    hero->add_widget(_hero_name);
    hero->add_widget(_meta);
    hero->body()->addSpacing(HERO_GAP);
    hero->add_widget(caption_label(Tr::tr("目前庫存")));
    hero->add_widget(_stock_number);
    hero->add_widget(_stock_warning);
    hero->add_widget(_split);
    column->addWidget(hero);

    auto *details = new QHBoxLayout;
    details->setSpacing(RESULT_ROW_SPACING);
    // rows_card also fills _info_values, so this must run before any item is shown.
    details->addWidget(titled_section(Tr::tr("料件資料"), rows_card(INFO_ROWS, _info_values)), 1, Qt::AlignTop);
    _movements->setHorizontalHeaderLabels(
        {Tr::tr("時間"), Tr::tr("類型"), Tr::tr("數量"), Tr::tr("操作人員"), Tr::tr("照片")});
    // The visible row limit equals the number of movements _show_movements asks for, so the full
    // list fits without scrolling inside the table.
    configure_compact_table(
        _movements, {.max_visible_rows = HISTORY_LIMIT, .stretch_column = OPERATOR_COLUMN, .selectable = true});
    auto *movement_card = new Card;
    movement_card->add_widget(_movements);
    details->addWidget(
        titled_section(Tr::tr("最近異動"), movement_card,
            {.caption = fill_named(Tr::tr("最多 {limit} 筆"), {{u"limit", QString::number(HISTORY_LIMIT)}})}),
        1, Qt::AlignTop);
    column->addLayout(details);
    column->addStretch(1);
    _item_host = centered_form_host(results, RESULT_MAX_WIDTH);
    // Both result hosts start hidden, which leaves the empty hint as the first thing the user
    // sees.
    _item_host->hide();
    root->addWidget(_item_host, 1);

    auto *serial_results = new QWidget;
    auto *serial_column = new QVBoxLayout(serial_results);
    serial_column->setContentsMargins(NO_MARGINS);
    serial_column->addWidget(titled_section(Tr::tr("序號 / 保固查詢"), rows_card(SERIAL_ROWS, _serial_values)));
    serial_column->addStretch(1);
    // Available only after rows_card has filled the hash; earlier this would be a null pointer.
    _warranty = _serial_values.value(QStringLiteral("warranty"));
    _warranty->setObjectName(QStringLiteral("warrantyBadge"));
    _serial_host = centered_form_host(serial_results, RESULT_MAX_WIDTH);
    _serial_host->hide();
    root->addWidget(_serial_host, 1);

    // Return in the search field makes the picker resolve the text. Selecting the text on resolve
    // lets the next scan overwrite it.
    _picker = new ItemPicker(
        repos, _search, {.trigger = ItemPickerOptions::Trigger::return_pressed, .select_all_on_resolve = true});
    // The signal may carry no item, which is not yet a failure: the handler then tries the text as
    // a serial number.
    connect(_picker, &ItemPicker::item_resolved, this, [this](const std::optional<Item> &item) {
        guard(lcLookupView(), QStringLiteral("查詢失敗"), _status, [&] { _on_item_resolved(item); });
    });
    // The button goes through _on_search_clicked, which rejects blank text first and then starts
    // the same resolve as the Return key.
    connect(search_button, &QPushButton::clicked, this,
        [this] { guard(lcLookupView(), QStringLiteral("查詢失敗"), _status, [this] { _on_search_clicked(); }); });
    connect(_thumb, &QPushButton::clicked, this, [this] {
        // _photo_path is set only when the thumbnail could be loaded. The file is read again at
        // preview size in device pixels, so a ratio of 2 asks for twice the side length and the
        // preview stays sharp.
        if (_photo_path)
            preview_pixmap(this,
                load_oriented_pixmap(*_photo_path, QSize(PREVIEW_MAX_SIDE, PREVIEW_MAX_SIDE) * devicePixelRatioF()),
                _hero_name->text());
    });
    connect(_movements, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        guard(lcLookupView(), QStringLiteral("開啟到貨照片失敗"), _status,
            [this, row] { _on_movement_double_clicked(row); });
    });
}

// Lets other code run a lookup as if the text had been typed: it replaces the search text and
// resolves it, with failures reported in the status label.
void LookupView::locate(const QString &text)
{
    _search->setText(text);
    guard(lcLookupView(), QStringLiteral("查詢失敗"), _status, [this] { _picker->resolve(); });
}

// Returns the text shown for an INFO_ROWS key. An unknown key gives a null label and therefore an
// empty string.
QString LookupView::info_value(const QString &key) const
{
    const QLabel *label = _info_values.value(key);
    return label ? label->text() : QString();
}

QString LookupView::serial_value(const QString &key) const
{
    const QLabel *label = _serial_values.value(key);
    return label ? label->text() : QString();
}

// Uses isHidden() because it reflects the host's own show or hide state; isVisible() would also be
// false whenever the view or one of its parents is not on screen.
bool LookupView::item_results_visible() const
{
    return !_item_host->isHidden();
}

// Reads the host's own state for the same reason as item_results_visible().
bool LookupView::serial_result_visible() const
{
    return !_serial_host->isHidden();
}

// Gives the picker the chance to reload a changed item list each time the view appears, then
// focuses the search field so a scanner can type into it at once.
void LookupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    guard(lcLookupView(), QStringLiteral("料件清單載入失敗"), _status, [this] { _picker->reload_if_changed(); });
    _search->setFocus();
}

// Stops blank text here with a prompt, before the picker is asked to resolve it.
void LookupView::_on_search_clicked()
{
    if (is_blank(_search->text())) {
        set_status(_status, Tr::tr("請輸入或掃描 SKU 條碼"), false);
        return;
    }
    _picker->resolve();
}

void LookupView::_on_item_resolved(const std::optional<Item> &item)
{
    // The signal carries only the item, so the text is read from the field again; the serial
    // lookup and the not-found message need it.
    const QString text = trimmed_text(_search->text());
    if (text.isEmpty()) {
        set_status(_status, Tr::tr("請輸入或掃描 SKU 條碼"), false);
        return;
    }
    // An item match wins over a serial number with the same text, and the serial table is queried
    // only when no item was found.
    if (item)
        _show_item(*item);
    else if (std::optional<ItemSerial> unit = _repos.serial.get_by_serial(text))
        _show_serial(*unit);
    else
        _show_not_found(text);
    // Returns the focus after each answered lookup, so codes can be scanned one after another
    // without touching the mouse.
    _search->setFocus();
}

// Hides both result pages so that an earlier hit is not taken for the answer to this text.
void LookupView::_show_not_found(const QString &text)
{
    _item_host->hide();
    _serial_host->hide();
    _empty_hint->show();
    set_status(_status,
        fill_named(Tr::tr("查無此 SKU / 序號「{sku}」 —— 請確認條碼，或先到「進貨登錄」建立此料件"), {{u"sku", text}}),
        false);
}

// Fills the item page and reveals it at the end, once the lookups have succeeded. The item must
// have an id, since the photo, stock, movement and supplier steps dereference it.
void LookupView::_show_item(const Item &item)
{
    _serial_host->hide();
    _banner->setVisible(!item.is_active);
    _show_photo(item);

    std::optional<Category> category;
    if (item.category_id)
        category = _repos.category.get(*item.category_id);
    _hero_name->setText(item.name);
    // Builds the line under the name from the parts that exist: SKU A1 in category Cable with no
    // location gives "A1 · Cable", without a dangling separator.
    QStringList meta {item.sku};
    if (category && !category->name.isEmpty())
        meta << category->name;
    if (item.location && !item.location->isEmpty())
        meta << *item.location;
    _meta->setText(meta.join(QStringLiteral(" · ")));

    const std::optional<qint64> id = item.id;
    const QList<std::pair<QString, QString>> values {
        {QStringLiteral("sku"), item.sku},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("spec"), or_dash(item.spec)},
        {QStringLiteral("category"), category ? or_dash(category->name) : PLACEHOLDER_DASH},
        {QStringLiteral("unit"), item.unit},
        {QStringLiteral("location"), or_dash(item.location)},
        {QStringLiteral("reorder"), QString::number(item.reorder_point)},
        {QStringLiteral("supplier"), _supplier_lines(item)},
        {QStringLiteral("note"), or_dash(item.note)},
        {QStringLiteral("cost_price"), price_history_line(_repos.txn, id, false)},
        {QStringLiteral("sell_price"), price_history_line(_repos.txn, id, true)},
        {QStringLiteral("created"), or_dash(item.created_at)},
    };
    // The label is dereferenced directly, so every key listed above needs a row in INFO_ROWS.
    for (const auto &[key, value] : values)
        _info_values.value(key)->setText(value);

    _show_stock(item);
    _show_movements(item);
    _empty_hint->hide();
    _item_host->show();
    const QString message = item.is_active ? fill_named(Tr::tr("已找到料件：{name}"), {{u"name", item.name}})
                                           : fill_named(Tr::tr("已找到料件：{name}（已停用）"), {{u"name", item.name}});
    set_status(_status, message, true);
}

void LookupView::_show_photo(const Item &item)
{
    // Forget the previous item's photo first; otherwise a click could open it while this item is
    // shown.
    _photo_path.reset();
    QPixmap pixmap;
    const QList<Attachment> photos = _repos.attachment.list_by_item(*item.id);
    // Only the first attachment in the list is used as the thumbnail.
    if (!photos.isEmpty()) {
        // An empty path is one that would leave the photo folder.
        const QString path = attachment_abs_path(photos.first().file_path);
        if (!path.isEmpty())
            pixmap = load_oriented_pixmap(path, THUMB_ICON_SIZE * devicePixelRatioF());
        // Remember the path only after a successful load, so the click handler has nothing to open
        // for an unreadable file.
        if (!pixmap.isNull())
            _photo_path = path;
    }
    // Covers no photos, an empty path and a failed load alike: the old icon is dropped and the
    // button hidden, so it leaves no gap above the name.
    if (pixmap.isNull()) {
        _thumb->setIcon(QIcon());
        _thumb->hide();
        return;
    }
    _thumb->setIcon(QIcon(pixmap));
    _thumb->setIconSize(THUMB_ICON_SIZE);
    _thumb->show();
}

// Shows the total, the warning line and the split by warehouse. The warning label is reused
// between lookups, so both branches set its text and its role.
void LookupView::_show_stock(const Item &item)
{
    const qint64 quantity = _repos.stock.quantity_of(*item.id);
    _stock_number->setText(QString::number(quantity) + QLatin1Char(' ') + item.unit);
    if (is_low_stock(quantity, item.reorder_point)) {
        _stock_warning->setText(fill_named(
            Tr::tr("⚠ 低於安全庫存量（{reorder}），建議補貨"), {{u"reorder", QString::number(item.reorder_point)}}));
        set_role(_stock_warning, QStringLiteral("danger"));
    } else {
        _stock_warning->setText(Tr::tr("庫存水位正常"));
        set_role(_stock_warning, QStringLiteral("success"));
    }

    const QList<WarehouseQuantity> split = _repos.stock.stock_by_warehouse(*item.id);
    // With fewer than two warehouses the split would only repeat the total, so the line is hidden.
    // A total of 12 held as 8 in A and 4 in B is listed as "A 8 · B 4".
    if (split.size() < 2) {
        _split->hide();
        return;
    }
    // All names are read once instead of one query per part. A warehouse missing from the list is
    // shown by its number, such as 倉 #5, so its quantity still appears.
    QHash<qint64, QString> names;
    for (const Warehouse &warehouse : _repos.warehouse.list_all())
        names.insert(*warehouse.id, warehouse.name);
    QStringList parts;
    for (const WarehouseQuantity &part : split) {
        const QString name = names.contains(part.warehouse_id)
            ? names.value(part.warehouse_id)
            : fill_named(Tr::tr("倉 #{id}"), {{u"id", QString::number(part.warehouse_id)}});
        parts << name + QLatin1Char(' ') + QString::number(part.quantity);
    }
    _split->setText(fill_named(Tr::tr("分倉　{parts}"), {{u"parts", parts.join(QStringLiteral(" · "))}}));
    _split->show();
}

// Refills the table and the two members the double-click handler uses, _with_photos and
// _shown_movements, so that all three describe the same item.
void LookupView::_show_movements(const Item &item)
{
    const QList<InventoryTransaction> rows = _repos.txn.list_by_item(*item.id, HISTORY_LIMIT);
    _with_photos = _repos.attachment.transaction_ids_with_attachments();
    // Entry n holds the transaction id of table row n. It is rebuilt in the same loop as the rows,
    // and the table must not be reordered without it.
    _shown_movements.clear();
    _movements->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const InventoryTransaction &txn = rows.at(row);
        const qint64 txn_id = txn.id.value_or(0);
        _shown_movements << txn_id;
        // The quantity is shown without its sign, so -3 appears as 3 beside the type label.
        // Widening to qint64 before abs keeps the most negative 32-bit value from overflowing.
        set_table_row(_movements, row,
            {or_dash(txn.txn_at), txn_type_label(txn.txn_type), QString::number(std::abs(qint64(txn.quantity))),
                or_dash(txn.operator_), _with_photos.contains(txn_id) ? QStringLiteral("📷") : QString()});
    }
    // Done after the loop because the height depends on the rows now in the table.
    fit_compact_table_height(_movements);
}

// Lists the suppliers found in the ledger, one per line with last cost and date. Only when there
// are none does it fall back to the item's default supplier, by name alone, and then to the dash.
QString LookupView::_supplier_lines(const Item &item)
{
    const QList<ItemSupplier> suppliers = _repos.txn.suppliers_for_item(*item.id);
    if (suppliers.isEmpty()) {
        if (item.default_supplier_id) {
            if (std::optional<Partner> supplier = _repos.partner.get(*item.default_supplier_id))
                return supplier->name;
        }
        return PLACEHOLDER_DASH;
    }
    QStringList lines;
    for (const ItemSupplier &supplier : suppliers) {
        const std::optional<Partner> partner = _repos.partner.get(supplier.supplier_id);
        // A supplier whose partner record is not found keeps its line under a placeholder name, so
        // its price and date are not lost.
        const QString name = partner ? partner->name : Tr::tr("（不明供應商）");
        const QString price = supplier.last_unit_cost ? format_amount(*supplier.last_unit_cost) : PLACEHOLDER_DASH;
        lines << fill_named(
            Tr::tr("{name} · {price}（{date}）"), {{u"name", name}, {u"price", price}, {u"date", supplier.last_date}});
    }
    return lines.join(QLatin1Char('\n'));
}

// Fills the serial page from the unit, its item and its buyer. The item or the buyer may be
// missing, and each then has its own fallback text.
void LookupView::_show_serial(const ItemSerial &unit)
{
    const std::optional<Item> item = _repos.item.get(unit.item_id);
    std::optional<Partner> buyer;
    if (unit.customer_id)
        buyer = _repos.partner.get(*unit.customer_id);

    // A missing item counts as 0 warranty days, which leads to the no-warranty text for a sold
    // unit.
    const int days = item ? item->sale_warranty_days : 0;
    const std::optional<QString> expiry = compute_warranty_expiry(unit.sold_at, days);
    // Uses the stored clock function instead of the system date directly, so the status is judged
    // against one replaceable source of today.
    const std::optional<QString> status = warranty_status(expiry, _today());
    QString warranty;
    // The order of these tests matters: an unsold unit is reported as such whatever its days, and
    // 0 days means no warranty even for a sold one. A sold unit with 365 days gets past both, then
    // shows the dash if no expiry or status could be worked out, else status and end date. The
    // last branch dereferences both values and depends on the test before it.
    if (unit.status != QLatin1String(STATUS_SOLD))
        warranty = Tr::tr("—（尚未售出，保固未起算）");
    else if (days <= 0)
        warranty = Tr::tr("無保固（此料件未設定售出保固天數）");
    else if (!expiry || !status)
        warranty = PLACEHOLDER_DASH;
    else
        warranty = fill_named(
            Tr::tr("{status}（保固到 {date}）"), {{u"status", warranty_status_label(*status)}, {u"date", *expiry}});
    set_role(_warranty, warranty_role(status));

    // Without an item record the text falls back to its id, for example #42.
    const QString item_text = item ? fill_named(Tr::tr("{name}（{sku}）"), {{u"name", item->name}, {u"sku", item->sku}})
                                   : QStringLiteral("#") + QString::number(unit.item_id);
    const QList<std::pair<QString, QString>> values {
        {QStringLiteral("serial"), unit.serial_no},
        {QStringLiteral("item"), item_text},
        {QStringLiteral("status"), serial_status_label(unit.status)},
        {QStringLiteral("customer"), buyer ? buyer->name : PLACEHOLDER_DASH},
        {QStringLiteral("sold_at"), or_dash(unit.sold_at)},
        {QStringLiteral("warranty"), warranty},
    };
    // Each key must exist in SERIAL_ROWS, because the label found is dereferenced directly.
    for (const auto &[key, value] : values)
        _serial_values.value(key)->setText(value);

    // The pages are switched only after all values are set, so the serial page does not appear
    // with the texts of an earlier lookup.
    _empty_hint->hide();
    _item_host->hide();
    _serial_host->show();
    set_status(_status, fill_named(Tr::tr("已找到序號：{serial}"), {{u"serial", unit.serial_no}}), true);
}

// Opens the photos of the movement in the clicked row. A row outside _shown_movements or a
// movement without photos is ignored, with no message.
void LookupView::_on_movement_double_clicked(int row)
{
    if (row < 0 || row >= _shown_movements.size())
        return;
    const qint64 txn_id = _shown_movements.at(row);
    if (!_with_photos.contains(txn_id))
        return;
    show_transaction_photos(this, _repos, txn_id);
}

}  // namespace tolvane
