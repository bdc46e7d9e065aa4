/*
 * Builds a page about one partner from repository data. show_partner() and reload() set _partner
 * and call _rebuild(), which fills a whole new body widget and hands it to the scroll area, while
 * the header with the name and buttons stays in place. The section builders turn records into rows
 * of text and leave the table, or the text for an empty list, to history_table(). Edits go through
 * PartnerDialog, after which the page emits changed() and reads the partner again. The page never
 * closes itself: it emits back_requested() and leaves the switching to its owner.
 */
#include "ui/partners/partner_profile_view.h"

#include "db/repository/repositories.h"
#include "services/customer_profile.h"
#include "services/money.h"
#include "services/text_rules.h"
#include "services/warranty.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/partners/partner_dialog.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PartnerProfileView)
};

constexpr int HEADER_SPACING = 12;
constexpr int TILE_SPACING = 24;
constexpr int HISTORY_TABLE_MIN_HEIGHT = 140;
// Characters kept from the front of a timestamp: "2024-03-05 14:20:00" becomes "2024-03-05".
constexpr qsizetype DATE_LENGTH = 10;

// A missing timestamp gives an empty string, and a text shorter than ten characters comes back
// whole.
QString date_part(const std::optional<QString> &timestamp)
{
    return timestamp ? timestamp->left(DATE_LENGTH) : QString();
}

// Thousands separators, no decimals, no currency prefix.
QString plain_amount(double value)
{
    // The help text of the summary card writes its own "$ ", so a leading one is cut here;
    // otherwise it would read "$ $ 1,200". Text that starts in another way, for instance with a
    // minus sign, is returned unchanged.
    QString text = format_amount(value);
    if (text.startsWith(QStringLiteral("$ ")))
        text.remove(0, 2);
    return text;
}

// QLabel guesses by default whether a text is rich text. Names and contact data are typed by
// users, so the format is fixed to plain and they appear exactly as entered.
QLabel *plain_label(const QString &text, const QString &object_name)
{
    auto *label = new QLabel(text);
    label->setObjectName(object_name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A history table of at most HISTORY_MAX_ROWS rows, or its empty text.
QWidget *history_table(const QStringList &headers, const QList<QStringList> &rows, const QString &empty_text)
{
    auto *card = new Card;
    if (rows.isEmpty()) {
        QLabel *hint = empty_state_label(empty_text);
        hint->setTextFormat(Qt::PlainText);
        card->add_widget(hint);
        return card;
    }
    QTableWidget *table = make_readonly_table(headers, HISTORY_TABLE_MIN_HEIGHT);
    table->setObjectName(QStringLiteral("historyTable"));
    // The section builders already stop at this limit to save lookups; the cap here keeps the
    // table within it for any list passed in, so 30 rows still show as 12.
    const int shown = static_cast<int>(std::min<qsizetype>(rows.size(), HISTORY_MAX_ROWS));
    table->setRowCount(shown);
    for (int row = 0; row < shown; ++row)
        set_table_row(table, row, rows.at(row));
    // The page scrolls, not the table: it shows every row it holds.
    table->setFixedHeight(std::max(HISTORY_TABLE_MIN_HEIGHT, height_for_all_rows(table)));
    card->add_widget(table);
    return card;
}

}  // namespace

PartnerProfileView::PartnerProfileView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _today([] { return QDate::currentDate(); })
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *header = new QHBoxLayout;
    header->setSpacing(HEADER_SPACING);
    _back_button = link_button(Tr::tr("← 返回往來對象清單"), this);
    _name = plain_label(QString(), QStringLiteral("sectionTitle"));
    _edit_button = primary_button(Tr::tr("編輯"), QIcon(), this);
    apply_themed_icon(_edit_button, QStringLiteral("mdi6.pencil"), QStringLiteral("on_accent"));
    header->addWidget(_back_button);
    header->addWidget(_name);
    header->addStretch(1);
    header->addWidget(_edit_button);
    root->addLayout(header);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("formHost"));
    // Without this the body would keep its own size instead of following the width of the page.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(_scroll, 1);

    connect(_back_button, &QPushButton::clicked, this, &PartnerProfileView::back_requested);
    connect(_edit_button, &QPushButton::clicked, this, [this] { _edit(); });
}

// Null until show_partner() has run for the first time. Do not keep the pointer across a rebuild,
// since setWidget() deletes the body it replaces.
QWidget *PartnerProfileView::body() const
{
    return _scroll->widget();
}

// Shows the record as passed, without reading the partner again; the sales, orders and purchases
// are still queried by _rebuild().
void PartnerProfileView::show_partner(const Partner &partner)
{
    _partner = partner;
    _rebuild();
}

// Looks the partner up by its id. No partner shown yet, a partner without an id and an id that is
// no longer found all leave `fresh` empty and end in back_requested(), with the old content left
// in place until the owner switches away.
void PartnerProfileView::reload()
{
    std::optional<Partner> fresh;
    if (_partner && _partner->id)
        fresh = _repositories.partner.get(*_partner->id);
    if (!fresh) {
        Q_EMIT back_requested();
        return;
    }
    _partner = fresh;
    _rebuild();
}

void PartnerProfileView::_edit()
{
    if (!_partner)
        return;
    PartnerDialog dialog(_repositories, _partner, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The owner hears of the change first and can refresh its list. Then reload() shows the stored
    // values, or asks to go back if the dialog deleted the partner.
    Q_EMIT changed();
    reload();
}

QString PartnerProfileView::_item_name(qint64 item_id, std::optional<Item> *found)
{
    std::optional<Item> item = _repositories.item.get(item_id);
    if (found)
        *found = item;
    return item ? item->name : QStringLiteral("#") + QString::number(item_id);
}

void PartnerProfileView::_rebuild()
{
    // Has no parent while it is being filled; setWidget() takes ownership. The layout is set
    // before that call, as QScrollArea requires.
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(NO_MARGINS);
    layout->setSpacing(SECTION_SPACING);
    if (!_partner) {
        _name->clear();
        _scroll->setWidget(body);  // the previous body is deleted
        return;
    }
    const Partner &partner = *_partner;
    _name->setText(partner.name);

    // An empty contact line is replaced by a short note, so the caption never starts with a bare
    // separator.
    const QString contact = contact_detail(partner);
    const QString caption = fill_named(Tr::tr("{contact}　·　{roles}　·　{status}"),
        {{u"contact", contact.isEmpty() ? Tr::tr("（尚未填聯絡資料）") : contact},
            {u"roles", partner_roles_label(partner.is_supplier, partner.is_customer)},
            {u"status", active_status_label(partner.is_active)}});
    auto *contact_card = new Card;
    QLabel *caption_label = plain_label(caption, QStringLiteral("fieldCaption"));
    caption_label->setWordWrap(true);
    contact_card->add_widget(caption_label);
    layout->addWidget(contact_card);

    // Asked once per build, so all warranty marks on the page are judged against the same day even
    // if midnight passes meanwhile.
    const QDate today = _today();
    // A partner can be both customer and supplier and then gets both blocks, the customer's first.
    // The queries need an id, so a partner without one shows only the contact card. The two lists
    // are read once and shared by the summary and the tables.
    if (partner.is_customer && partner.id) {
        const QList<InventoryTransaction> sales = _repositories.txn.list_sales_by_customer(*partner.id);
        const QList<WorkOrder> orders = _repositories.work_order.list_by_customer(*partner.id);
        layout->addWidget(_summary_card(partner, sales, orders));
        layout->addWidget(_sales_section(sales, today));
        layout->addWidget(_orders_section(orders));
    }
    if (partner.is_supplier && partner.id)
        layout->addWidget(_purchases_section(_repositories.txn.list_purchases_by_supplier(*partner.id)));
    // Takes up the spare height, so the cards stay at the top of a tall window.
    layout->addStretch(1);
    _scroll->setWidget(body);  // the previous body is deleted
}

QWidget *PartnerProfileView::_summary_card(
    const Partner &, const QList<InventoryTransaction> &sales, const QList<WorkOrder> &orders)
{
    // Works on the full lists it is given, while the tables below stop at HISTORY_MAX_ROWS. The
    // total can therefore be larger than the sum of the visible subtotals.
    const CustomerStats stats = summarize_customer(sales, orders);
    const QString help
        = fill_named(Tr::tr("累計消費 = 料件銷售額 $ {parts} + 工資收入 $ {labor}。料件銷售額只計有填售價的出貨。"),
            {{u"parts", plain_amount(stats.parts_revenue)}, {u"labor", plain_amount(stats.labor_revenue)}});
    auto *card = new Card(Tr::tr("消費摘要"), help);
    card->setObjectName(QStringLiteral("customerSummary"));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(TILE_SPACING);
    const QString last = stats.last_activity ? stats.last_activity->left(DATE_LENGTH) : PLACEHOLDER_DASH;
    // The order here is the order on screen; each tile gets the same stretch and so an equal claim
    // on the width.
    const std::pair<QString, QString> values[] = {
        {Tr::tr("累計消費"), format_amount(stats.total_spend)},
        {Tr::tr("出貨筆數"), QString::number(stats.sale_count)},
        {Tr::tr("維修工單"), QString::number(stats.work_order_count)},
        {Tr::tr("最近往來"), last},
    };
    for (const auto &[caption, value] : values) {
        const StatTile tile = stat_tile(caption, value);
        tiles->addWidget(tile.tile, 1);
    }
    card->add_layout(tiles);
    return card;
}

QWidget *PartnerProfileView::_sales_section(const QList<InventoryTransaction> &sales, const QDate &today)
{
    QList<QStringList> rows;
    for (const InventoryTransaction &sale : sales) {
        // Checked before the item lookup, so 300 sales cost 12 lookups and not 300.
        if (rows.size() >= HISTORY_MAX_ROWS)
            break;
        std::optional<Item> item;
        const QString name = _item_name(sale.item_id, &item);
        // The sign is turned for display and for the subtotal: a stored -3 shows as 3, and at a
        // price of 150 gives 450. The cast comes before the minus, so the negation happens in 64
        // bits, where even -2147483648 has a positive counterpart.
        const qint64 quantity = -static_cast<qint64>(sale.quantity);
        const QString date = date_part(sale.txn_at);
        // The dash stays when the item is not found, has no warranty days, or yields no expiry
        // date. Otherwise the date is shown, with the status added only for "soon" and "expired";
        // under any other status the date stands alone.
        QString warranty = PLACEHOLDER_DASH;
        if (item && item->sale_warranty_days > 0) {
            const std::optional<QString> expiry = compute_warranty_expiry(date, item->sale_warranty_days);
            if (expiry) {
                warranty = *expiry;
                const std::optional<QString> status = warranty_status(expiry, today);
                if (status && (*status == QLatin1String(STATUS_SOON) || *status == QLatin1String(STATUS_EXPIRED)))
                    warranty += fill_named(Tr::tr("（{status}）"), {{u"status", warranty_status_label(*status)}});
            }
        }
        // The test is whether a price was recorded, not whether it is above zero: a price of 0
        // prints two zero amounts, a missing one prints two dashes.
        rows << QStringList {date, name, QString::number(quantity),
            sale.unit_sell_price ? format_amount(*sale.unit_sell_price) : PLACEHOLDER_DASH,
            sale.unit_sell_price ? format_amount(static_cast<double>(quantity) * *sale.unit_sell_price)
                                 : PLACEHOLDER_DASH,
            warranty};
    }
    const QStringList headers {
        Tr::tr("日期"), Tr::tr("品名"), Tr::tr("數量"), Tr::tr("單價"), Tr::tr("小計"), Tr::tr("保固到期")};
    QWidget *section = titled_section(Tr::tr("出貨明細"), history_table(headers, rows, Tr::tr("尚無出貨紀錄")));
    section->setObjectName(QStringLiteral("salesSection"));
    return section;
}

QWidget *PartnerProfileView::_orders_section(const QList<WorkOrder> &orders)
{
    QList<QStringList> rows;
    for (const WorkOrder &order : orders) {
        if (rows.size() >= HISTORY_MAX_ROWS)
            break;
        // A missing device and an empty one both show as a dash.
        rows << QStringList {order.order_no,
            order.device && !order.device->isEmpty() ? *order.device : PLACEHOLDER_DASH,
            work_order_status_label(order.status), date_part(order.created_at)};
    }
    const QStringList headers {Tr::tr("工單號"), Tr::tr("機型 / 設備"), Tr::tr("狀態"), Tr::tr("建立日")};
    QWidget *section = titled_section(Tr::tr("維修工單"), history_table(headers, rows, Tr::tr("尚無維修工單")));
    section->setObjectName(QStringLiteral("ordersSection"));
    return section;
}

QWidget *PartnerProfileView::_purchases_section(const QList<InventoryTransaction> &purchases)
{
    QList<QStringList> rows;
    for (const InventoryTransaction &purchase : purchases) {
        if (rows.size() >= HISTORY_MAX_ROWS)
            break;
        // Purchases keep the stored sign, unlike sales, and are valued at cost: 10 at 25 gives
        // 250. Widening here keeps the type the same as in the sales table.
        const qint64 quantity = purchase.quantity;
        rows << QStringList {date_part(purchase.txn_at), _item_name(purchase.item_id), QString::number(quantity),
            purchase.unit_cost ? format_amount(*purchase.unit_cost) : PLACEHOLDER_DASH,
            purchase.unit_cost ? format_amount(static_cast<double>(quantity) * *purchase.unit_cost) : PLACEHOLDER_DASH};
    }
    const QStringList headers {Tr::tr("日期"), Tr::tr("品名"), Tr::tr("數量"), Tr::tr("單價"), Tr::tr("小計")};
    QWidget *section = titled_section(Tr::tr("進貨明細"), history_table(headers, rows, Tr::tr("尚無進貨紀錄")));
    section->setObjectName(QStringLiteral("purchasesSection"));
    return section;
}

}  // namespace tolvane
