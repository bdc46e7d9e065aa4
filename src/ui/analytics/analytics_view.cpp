/*
 * Builds the analytics board as a scrolling column of cards and fills it from figures read on a
 * worker. A reload copies the control values into one AnalyticsInputs, lets the worker read the
 * figures and make all texts and bars, then puts them into the widgets in _show_cards. The stale,
 * turnover and profit controls each start a smaller load that refills one card. Data finds its
 * table and chart by a string key, which must be the same in cards_of and _chart_card. The
 * purchase PDF starts from the restock list of the last load shown.
 */
#include "ui/analytics/analytics_view.h"

#include "db/repository/repositories.h"
#include "services/analytics.h"
#include "services/money.h"
#include "services/purchase_pdf.h"
#include "services/purchase_suggestion.h"
#include "services/text_rules.h"
#include "stores/shop_profile_store.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/record_list.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"
#include "ui/widgets/text_table.h"
#include "ui/widgets/toast.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcAnalyticsView, "ui.analytics_view")

namespace tolvane {

namespace {

// Gives the free functions here the translation context AnalyticsView. The QT_TRANSLATE_NOOP
// literals name the same context and must keep doing so, or their translations are not found.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AnalyticsView)
};

// Each preset table needs exactly four entries, because presets takes a reference to an array of
// four; another length does not compile.
constexpr int STALE_PRESETS[] = {30, 60, 90, 180};
constexpr int TURNOVER_PRESETS[] = {30, 90, 180, 365};
constexpr int TILE_SPACING = 16;
constexpr int CONTROL_SPACING = 8;
constexpr int CONTENT_SPACING = 12;

// The one replaceable dialog, shared by ask_pdf_path and set_purchase_pdf_dialog. It starts out
// empty, which stands for the normal file dialog.
PdfPathDialog &pdf_dialog()
{
    static PdfPathDialog dialog;
    return dialog;
}

QString ask_pdf_path(QWidget *parent, const QString &title, const QString &default_name, const QString &filter)
{
    if (pdf_dialog())
        return pdf_dialog()(parent, title, default_name, filter);
    return QFileDialog::getSaveFileName(parent, title, default_name, filter);
}

// Translates first and fills the placeholders afterwards, so the lookup sees the literal with its
// braces. The source arrives as a variable, which the translation tools cannot extract; callers
// therefore mark the literal with QT_TRANSLATE_NOOP.
QString named(const char *source, std::initializer_list<std::pair<QStringView, QString>> values)
{
    return fill_named(Tr::tr(source), values);
}

// For sentences that carry their own dollar sign, as the work order summary does: the leading "$ "
// is cut so that the sign does not appear twice. Text that starts in another way is left whole.
QString plain_number(double value)
{
    QString text = format_amount(value);
    if (text.startsWith(QStringLiteral("$ ")))
        text.remove(0, 2);
    return text;
}

QString days_text(int days)
{
    return named(QT_TRANSLATE_NOOP("AnalyticsView", "{days} 天"), {{u"days", QString::number(days)}});
}

SegmentedControl *presets(const int (&values)[4], int current)
{
    QList<SegmentedControl::Option> options;
    for (const int days : values)
        options.append({days_text(days), days});
    // A stored value that is no preset lights none but is used as it is.
    auto *control = new SegmentedControl(options, current);
    control->set_current(current);
    return control;
}

QLabel *band_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("bandLabel"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Returns the number labels in the order of the captions. _show_cards writes to them by index, so
// a changed caption order needs the same change in the values there.
QList<QLabel *> tile_row(QVBoxLayout *into, const QStringList &captions)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(TILE_SPACING);
    QList<QLabel *> numbers;
    for (const QString &caption : captions) {
        const StatTile tile = stat_tile(caption);
        row->addWidget(tile.tile, 1);
        numbers.append(tile.number);
    }
    into->addLayout(row);
    return numbers;
}

}  // namespace

// One chart card's table rows and bars, made on the worker: a card can list
// tens of thousands of items.
struct CardTable {
    // The cells follow the order of the headers passed to _chart_card for the same key.
    QList<QStringList> rows;
    // Can be fewer than the rows and in another order, as some cards chart only their top entries.
    QList<Bar> bars;
};

// What one load puts on the board, all texts made.
struct AnalyticsCards {
    analytics::OverviewStats overview;
    QStringList margin;  // the four margin tiles
    QString work_order_summary;
    // Kept as records and not as text, because the purchase PDF is built from them later.
    QList<StockLevel> restock;
    QMap<QString, CardTable> tables;
};

namespace {

CardTable category_card(const QList<analytics::CategoryRow> &categories)
{
    CardTable card;
    for (const analytics::CategoryRow &row : categories) {
        card.rows.append({row.name, QString::number(row.count), QString::number(row.pct, 'f', 1) + QStringLiteral("%"),
            QString::number(row.qty)});
        // The bar's length is the item count; the share appears only in its label. std::round
        // takes halves away from zero, so a share of 12.5 reads 12.5% in the table and 13% beside
        // the bar.
        card.bars.append({row.name, static_cast<double>(row.count),
            named(QT_TRANSLATE_NOOP("AnalyticsView", "{count} 項 / {pct}%"),
                {{u"count", QString::number(row.count)}, {u"pct", QString::number(std::round(row.pct), 'f', 0)}})});
    }
    return card;
}

CardTable purchase_cost_card(const QList<MonthlyPurchaseCost> &months)
{
    CardTable card;
    for (const MonthlyPurchaseCost &month : months) {
        card.rows.append({month.month, QString::number(month.purchase_count), format_amount(month.cost_total)});
        card.bars.append({month.month, month.cost_total, format_amount(month.cost_total)});
    }
    return card;
}

CardTable suppliers_card(const QList<SupplierSummary> &suppliers, const QMap<qint64, QString> &names)
{
    CardTable card;
    for (const SupplierSummary &summary : suppliers) {
        // A purchase without a supplier and one whose supplier id is not among the names get the
        // same label. Their rows are not merged, so the label can occur more than once.
        const QString name = summary.supplier_id && names.contains(*summary.supplier_id)
            ? names.value(*summary.supplier_id)
            : Tr::tr("（未指定）");
        card.rows.append({name, QString::number(summary.purchase_count), format_amount(summary.cost_total),
            QString::number(summary.item_count)});
        card.bars.append({name, summary.cost_total, format_amount(summary.cost_total)});
    }
    return card;
}

// Sets the row order of the card and what the summary counts as the total. read_analytics_figures
// divides the average cost by a sum over the same three statuses, so a change here needs one
// there, or the total and the average no longer fit together.
const WorkOrderStatus CARD_STATUSES[] = {WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING, WorkOrderStatus::CLOSED};

CardTable work_orders_card(const QMap<WorkOrderStatus, qint64> &counts)
{
    CardTable card;
    for (const WorkOrderStatus status : CARD_STATUSES) {
        // A status that no order has is missing from the counts, and still gets its row and bar
        // with 0.
        const qint64 count = counts.value(status, 0);
        card.rows.append({work_order_status_label(status), QString::number(count)});
        card.bars.append({work_order_status_label(status), static_cast<double>(count),
            named(QT_TRANSLATE_NOOP("AnalyticsView", "{count} 張"), {{u"count", QString::number(count)}})});
    }
    return card;
}

// The total includes the closed orders: 2 open, 1 repairing and 3 closed give a total of 6 with 3
// closed.
QString work_order_summary(const QMap<WorkOrderStatus, qint64> &counts, double average_cost)
{
    qint64 total = 0;
    for (const WorkOrderStatus status : CARD_STATUSES)
        total += counts.value(status, 0);
    return named(QT_TRANSLATE_NOOP(
                     "AnalyticsView", "工單總數 {total} 張，結案 {closed} 張；平均每張工單料件成本約 $ {avg_cost}"),
        {{u"total", QString::number(total)}, {u"closed", QString::number(counts.value(WorkOrderStatus::CLOSED, 0))},
            {u"avg_cost", plain_number(average_cost)}});
}

// In the order of the margin captions in the constructor. The rate is margin over revenue, so 50
// on 200 gives 25.0%; without positive revenue there is no meaningful rate, and a dash avoids the
// division by zero.
QStringList margin_tiles(const GrossMargin &margin)
{
    return {format_amount(margin.revenue), format_amount(margin.cost), format_amount(margin.margin),
        margin.revenue > 0 ? QString::number(margin.margin / margin.revenue * 100.0, 'f', 1) + QStringLiteral("%")
                           : PLACEHOLDER_DASH};
}

CardTable profit_card(const QList<analytics::ProfitRow> &periods)
{
    CardTable card;
    for (const analytics::ProfitRow &row : periods) {
        card.rows.append({row.period, format_amount(row.revenue), format_amount(row.cost), format_amount(row.profit)});
        // The table lists every period while the chart stops at the limit, taking the first
        // periods in the order they arrive. The bar's length is the revenue and its label the
        // profit, which can be negative.
        if (card.bars.size() < PROFIT_CHART_LIMIT)
            card.bars.append({row.period, row.revenue, format_amount(row.profit)});
    }
    return card;
}

CardTable restock_card(const QList<StockLevel> &low)
{
    const QList<analytics::LowStockRow> list = analytics::low_stock_rows(low);
    CardTable card;
    for (const analytics::LowStockRow &row : list) {
        card.rows.append({row.name, row.sku, text_or_dash(row.location), QString::number(row.qty),
            QString::number(row.reorder_point), QString::number(row.gap)});
    }
    // Sorted as a copy, so the table keeps the order of low_stock_rows while the chart shows the
    // largest gaps. The stable sort leaves equal gaps in list order: gaps of 2, 5 and 2 become 5,
    // 2, 2 with the first 2 still ahead.
    QList<analytics::LowStockRow> by_gap = list;
    std::stable_sort(by_gap.begin(), by_gap.end(),
        [](const analytics::LowStockRow &a, const analytics::LowStockRow &b) { return a.gap > b.gap; });
    for (const analytics::LowStockRow &row : by_gap.mid(0, LOW_CHART_LIMIT))
        card.bars.append({row.name, static_cast<double>(row.gap),
            named(QT_TRANSLATE_NOOP("AnalyticsView", "缺 {gap}"), {{u"gap", QString::number(row.gap)}})});
    return card;
}

CardTable stale_card(const QList<analytics::StaleRow> &list)
{
    CardTable card;
    for (const analytics::StaleRow &row : list) {
        card.rows.append({row.name, row.sku, QString::number(row.qty), row.last_dt.date().toString(Qt::ISODate),
            days_text(static_cast<int>(row.days_idle)), format_amount(row.value)});
    }
    // The chart ranks by tied-up value, again on a copy, since the table keeps the order in which
    // the rows came.
    QList<analytics::StaleRow> by_value = list;
    std::stable_sort(by_value.begin(), by_value.end(),
        [](const analytics::StaleRow &a, const analytics::StaleRow &b) { return a.value > b.value; });
    for (const analytics::StaleRow &row : by_value.mid(0, STALE_CHART_LIMIT))
        card.bars.append({row.name, row.value, format_amount(row.value)});
    return card;
}

CardTable turnover_card(const QList<analytics::TurnoverRow> &list)
{
    CardTable card;
    for (const analytics::TurnoverRow &row : list) {
        const QString rate = QString::number(row.rate, 'f', 2);
        card.rows.append({row.name, row.sku, QString::number(row.ending), QString::number(row.period_sales), rate});
        // Nothing is sorted here: the chart takes the first rows as they come, so which items it
        // shows depends on the order turnover_rows gives.
        if (card.bars.size() < TURNOVER_CHART_LIMIT)
            card.bars.append({row.name, row.rate, rate});
    }
    return card;
}

// Runs on the worker, so it must not touch a widget. Each key inserted here needs a card
// registered under the same key by _chart_card.
AnalyticsCards cards_of(const AnalyticsFigures &figures)
{
    AnalyticsCards cards;
    cards.overview = figures.overview;
    cards.margin = margin_tiles(figures.margin);
    cards.work_order_summary = work_order_summary(figures.work_orders, figures.average_order_cost);
    cards.restock = figures.restock;
    cards.tables.insert(QStringLiteral("category"), category_card(figures.categories));
    cards.tables.insert(QStringLiteral("purchase_cost"), purchase_cost_card(figures.purchase_cost));
    cards.tables.insert(QStringLiteral("suppliers"), suppliers_card(figures.suppliers, figures.supplier_names));
    cards.tables.insert(QStringLiteral("work_orders"), work_orders_card(figures.work_orders));
    cards.tables.insert(QStringLiteral("profit"), profit_card(figures.profit));
    cards.tables.insert(QStringLiteral("restock"), restock_card(figures.restock));
    cards.tables.insert(QStringLiteral("stale"), stale_card(figures.stale));
    cards.tables.insert(QStringLiteral("turnover"), turnover_card(figures.turnover));
    return cards;
}

// The returned handler holds its own copy of the text, because it may run long after the caller
// has returned.
AsyncFailure log_failure_to(const QString &what)
{
    return [what](const std::exception_ptr &failure) {
        log_failure(lcAnalyticsView(), what, failure);
    };
}

}  // namespace

// Hands back the previous dialog so that a caller can restore it. Passing an empty one brings back
// the normal file dialog.
PdfPathDialog set_purchase_pdf_dialog(PdfPathDialog dialog)
{
    PdfPathDialog previous = pdf_dialog();
    pdf_dialog() = std::move(dialog);
    return previous;
}

AnalyticsView::AnalyticsView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _clock([] { return QDateTime::currentDateTime(); })
{
    const QSettings settings;
    // Read before the cards are built, because the preset controls below light the segment that
    // matches these values.
    _stale_days = analytics::day_setting(settings.value(QLatin1String(analytics::STALE_DAYS_KEY)));
    _turnover_days = analytics::day_setting(settings.value(QLatin1String(TURNOVER_DAYS_KEY)), DEFAULT_TURNOVER_DAYS);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(NO_MARGINS);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(scroll);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(PAGE_MARGINS);
    layout->setSpacing(CONTENT_SPACING);

    // Adds a heading at the current end of the layout, so the order of the calls below is the
    // order on the screen.
    const auto band = [&](const QString &text) {
        QLabel *label = band_label(text);
        _bands.append(label);
        layout->addWidget(label);
    };

    band(Tr::tr("庫存健康"));
    auto *overview = new Card(Tr::tr("庫存總覽"));
    _overview = tile_row(
        overview->body(), {Tr::tr("料件總數"), Tr::tr("總庫存量"), Tr::tr("需補貨品項"), Tr::tr("缺貨品項")});
    layout->addWidget(overview);
    layout->addWidget(
        _chart_card(QStringLiteral("category"), Tr::tr("分類佔比"), Tr::tr("各分類的品項數與庫存量 —— 看庫存組成。"),
            {Tr::tr("分類"), Tr::tr("品項數"), Tr::tr("品項佔比"), Tr::tr("目前庫存量")}, {}));
    _pdf_button = secondary_button(Tr::tr("產生採購建議單 PDF"));
    connect(_pdf_button, &QPushButton::clicked, this,
        [this] { guard_log(lcAnalyticsView(), QStringLiteral("採購建議單失敗"), [this] { _make_pdf(); }); });
    layout->addWidget(_chart_card(QStringLiteral("restock"), Tr::tr("需補貨清單"),
        Tr::tr("庫存已達或低於安全庫存量的料件 —— 補貨缺口越大越該優先叫貨。"),
        {Tr::tr("品名"), QStringLiteral("SKU"), Tr::tr("存放位置"), Tr::tr("目前庫存"), Tr::tr("安全庫存量"),
            Tr::tr("補貨缺口")},
        {_pdf_button}));
    _stale_presets = presets(STALE_PRESETS, _stale_days);
    connect(_stale_presets, &SegmentedControl::selected, this, [this](const QVariant &value) {
        guard_log(lcAnalyticsView(), QStringLiteral("滯銷清單更新失敗"), [this, value] {
            // The member is set first, since both the saving and the load that follow read it.
            _stale_days = value.toInt();
            _store_days();
            _load_stale();
        });
    });
    layout->addWidget(_chart_card(QStringLiteral("stale"), Tr::tr("滯銷清單"),
        Tr::tr("有庫存、但超過所選天數沒出庫的料件 —— 積壓金額越大越該處理。"),
        {Tr::tr("品名"), QStringLiteral("SKU"), Tr::tr("目前庫存"), Tr::tr("最後出庫日"), Tr::tr("停滯天數"),
            Tr::tr("積壓金額")},
        {_stale_presets}));
    _turnover_presets = presets(TURNOVER_PRESETS, _turnover_days);
    connect(_turnover_presets, &SegmentedControl::selected, this, [this](const QVariant &value) {
        guard_log(lcAnalyticsView(), QStringLiteral("週轉率更新失敗"), [this, value] {
            _turnover_days = value.toInt();
            _store_days();
            _load_turnover();
        });
    });
    layout->addWidget(_chart_card(QStringLiteral("turnover"), Tr::tr("庫存週轉率"),
        Tr::tr("週轉率 = 期間出貨量 ÷ 平均庫存 —— 越高代表賣得越快、不易積壓。"),
        {Tr::tr("品名"), QStringLiteral("SKU"), Tr::tr("目前庫存"), Tr::tr("期間出貨"), Tr::tr("週轉率")},
        {_turnover_presets}));

    band(Tr::tr("採購與供應商"));
    layout->addWidget(_chart_card(QStringLiteral("purchase_cost"), Tr::tr("進貨成本（近 12 個月）"),
        Tr::tr("每月進貨筆數與金額 —— 看採購支出趨勢。"), {Tr::tr("月份"), Tr::tr("進貨筆數"), Tr::tr("進貨總額")},
        {}));
    layout->addWidget(
        _chart_card(QStringLiteral("suppliers"), Tr::tr("供應商評比"), Tr::tr("各供應商的進貨統計 —— 評比與議價參考。"),
            {Tr::tr("供應商"), Tr::tr("進貨筆數"), Tr::tr("進貨總額"), Tr::tr("品項數")}, {}));

    band(Tr::tr("營收與毛利"));
    auto *margin = new Card(Tr::tr("毛利分析"),
        Tr::tr("營收 = Σ出貨數量×實際售價；成本 = Σ出貨數量×加權平均進貨單價；未填售價的出貨筆數不計入營收。"));
    _margin = tile_row(margin->body(), {Tr::tr("總營收"), Tr::tr("總成本"), Tr::tr("總毛利"), Tr::tr("毛利率")});
    layout->addWidget(margin);
    _profit_period = pick_combo(true);
    _profit_period->addItem(Tr::tr("月度"), QStringLiteral("month"));
    _profit_period->addItem(Tr::tr("年度"), QStringLiteral("year"));
    // Connected after both items are in: adding the first item to an empty combo box moves its
    // index from -1 to 0, and that signal would start a profit load in the middle of construction.
    connect(_profit_period, &QComboBox::currentIndexChanged, this,
        [this] { guard_log(lcAnalyticsView(), QStringLiteral("盈虧趨勢更新失敗"), [this] { _load_profit(); }); });
    layout->addWidget(_chart_card(QStringLiteral("profit"), Tr::tr("盈虧趨勢（月 / 年）"),
        Tr::tr("各期間的營收 / 成本 / "
               "毛利。口徑同毛利分析(未填售價的出貨不計入營收)。長條為營收高低,右側數字為毛利(可正可負)。"),
        {Tr::tr("期間"), Tr::tr("營收"), Tr::tr("成本"), Tr::tr("毛利")}, {_profit_period}));

    band(Tr::tr("維修服務"));
    _work_order_summary = new QLabel(PLACEHOLDER_DASH);
    _work_order_summary->setObjectName(QStringLiteral("panelTitle"));
    _work_order_summary->setTextFormat(Qt::PlainText);
    _work_order_summary->setWordWrap(true);
    layout->addWidget(_chart_card(QStringLiteral("work_orders"), Tr::tr("維修工單分析"),
        Tr::tr("維修工單的狀態分布與料件成本 —— 看維修業務的負荷與耗用。"), {Tr::tr("工單狀態"), Tr::tr("張數")}, {},
        _work_order_summary));
    // Takes up spare height below the last card, so a tall window does not pull the cards apart.
    layout->addStretch(1);
    // The scroll area takes ownership of the content widget, which was made without a parent.
    scroll->setWidget(content);

    // Read on the first show, not at construction too: a screen built to be
    // shown would read the whole ledger twice.
    _refresh = new LazyRefresh(this, [this] { reload(); });
    _refresh->request();
}

void AnalyticsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);  // the lazy refresh has reloaded already after a data change
    // Idle days and periods are counted from today, so a board last loaded on another day is out
    // of date even if no data changed. A load already running is left to finish, as a second one
    // would read the ledger again.
    if (!_load.running() && _clock().date() != _loaded_day)
        reload();
}

QList<QLabel *> AnalyticsView::band_labels() const
{
    return _bands;
}

// Builds one card and registers its chart and table under the key, which is how _fill finds them.
// The controls stand in the header before the button that toggles the panel; the optional widget
// above goes between the header and the panel.
QWidget *AnalyticsView::_chart_card(const QString &key, const QString &title, const QString &help,
    const QStringList &headers, const QList<QWidget *> &controls, QWidget *above)
{
    auto *chart = new BarChart;
    QTableView *table = make_readonly_text_table(headers);
    auto *panel = new ChartTablePanel(chart, table, false);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(NO_MARGINS);
    row->setSpacing(CONTROL_SPACING);
    for (QWidget *control : controls)
        row->addWidget(control);
    row->addWidget(panel->toggle());
    auto *card = new Card(title, help, header);
    if (above)
        card->add_widget(above);
    card->add_widget(panel);
    _charts.insert(key, chart);
    _tables.insert(key, table);
    return card;
}

// The key must have been registered by _chart_card, since the maps return a null pointer for an
// unknown one. Call it on the interface thread only, as it changes widgets.
void AnalyticsView::_fill(const QString &key, const CardTable &card)
{
    text_model(_tables.value(key))->set_rows(card.rows);
    _charts.value(key)->set_bars(card.bars);
}

// Asks the lazy refresh and does not call reload itself, so the time of the read is decided in one
// place.
void AnalyticsView::refresh_data()
{
    _refresh->request();
}

// Reads at once on the calling thread, for the PDF alone: the loaded cards hold finished texts and
// not the item records that build_suggestions takes.
QMap<qint64, Item> AnalyticsView::_active_items()
{
    QMap<qint64, Item> items;
    for (const Item &item : _repositories.item.list_all(false)) {
        if (item.id)
            items.insert(*item.id, item);
    }
    return items;
}

void AnalyticsView::reload()
{
    // One snapshot of the controls and the clock serves the whole load, and _show_cards gets it
    // again to see what has changed since.
    const AnalyticsInputs inputs = _inputs();
    // Noted at the start and from the same clock reading as the figures, so a load that runs past
    // midnight counts for the day it was computed for, and the next show reloads.
    _loaded_day = inputs.now.date();
    // This load brings every card, so a card's own load in flight is older.
    _stale_load.drop();
    _turnover_load.drop();
    _profit_load.drop();
    // The reader function and the inputs are captured by copy, so the worker does not reach into
    // the view while the user goes on changing controls. The texts are made there too, which
    // leaves only the filling of widgets to the interface thread.
    _load.start(
        this, _repositories, [read = _read, inputs](Repositories &reader) { return cards_of(read(reader, inputs)); },
        [this, inputs](const AnalyticsCards &cards) {
            guard_log(lcAnalyticsView(), QStringLiteral("分析看板顯示失敗"), [&] { _show_cards(cards, inputs); });
        },
        log_failure_to(QStringLiteral("分析看板載入失敗")));
}

void AnalyticsView::_load_stale()
{
    // Copied into locals so that the worker's function captures values and not the view; a later
    // click cannot change a load under way.
    const int days = _stale_days;
    const QDateTime now = _clock();
    _stale_load.start(
        this, _repositories,
        [days, now](Repositories &reader) { return stale_card(read_stale_rows(reader, days, now)); },
        [this](const CardTable &card) { _fill(QStringLiteral("stale"), card); },
        log_failure_to(QStringLiteral("滯銷清單更新失敗")));
}

void AnalyticsView::_load_turnover()
{
    const int days = _turnover_days;
    _turnover_load.start(
        this, _repositories, [days](Repositories &reader) { return turnover_card(read_turnover_rows(reader, days)); },
        [this](const CardTable &card) { _fill(QStringLiteral("turnover"), card); },
        log_failure_to(QStringLiteral("週轉率更新失敗")));
}

void AnalyticsView::_load_profit()
{
    // Goes through _inputs for its fallback to month. The combo box is read here, before the
    // start, because the worker must not touch it.
    const QString by = _inputs().profit_by;
    _profit_load.start(
        this, _repositories, [by](Repositories &reader) { return profit_card(read_profit_rows(reader, by)); },
        [this](const CardTable &card) { _fill(QStringLiteral("profit"), card); },
        log_failure_to(QStringLiteral("盈虧趨勢更新失敗")));
}

AnalyticsInputs AnalyticsView::_inputs() const
{
    // A combo box with no current item gives empty text, which reads as month.
    const QString by = _profit_period->currentData().toString();
    return {_clock(), _stale_days, _turnover_days, by.isEmpty() ? QStringLiteral("month") : by};
}

void AnalyticsView::_show_cards(const AnalyticsCards &cards, const AnalyticsInputs &inputs)
{
    // In the order of the overview captions in the constructor, as the labels are matched by
    // index.
    const qint64 values[]
        = {cards.overview.total_items, cards.overview.total_qty, cards.overview.low_count, cards.overview.out_count};
    for (int i = 0; i < 4; ++i)
        _overview[i]->setText(QString::number(values[i]));
    for (int i = 0; i < 4; ++i)
        _margin[i]->setText(cards.margin.at(i));
    _work_order_summary->setText(cards.work_order_summary);
    // From here on the PDF button works from this list, the same one the restock card is about to
    // show.
    _low_stock = cards.restock;
    // A control changed while this load ran: its card has a load of its own.
    const AnalyticsInputs current = _inputs();
    for (auto it = cards.tables.cbegin(); it != cards.tables.cend(); ++it) {
        const bool outdated = (it.key() == QLatin1String("profit") && inputs.profit_by != current.profit_by)
            || (it.key() == QLatin1String("stale") && inputs.stale_days != current.stale_days)
            || (it.key() == QLatin1String("turnover") && inputs.turnover_days != current.turnover_days);
        if (!outdated)
            _fill(it.key(), it.value());
    }
}

// Writes both day counts even when one has changed; the other is stored as the view holds it. The
// constructor reads them back the next time the view is built.
void AnalyticsView::_store_days()
{
    QSettings settings;
    settings.setValue(QLatin1String(analytics::STALE_DAYS_KEY), _stale_days);
    settings.setValue(QLatin1String(TURNOVER_DAYS_KEY), _turnover_days);
}

void AnalyticsView::_make_pdf()
{
    const QString nothing = Tr::tr("目前無需補貨料件。");
    // The list comes from the last load shown and not from a fresh read, so the button also
    // answers with this toast before the first load has arrived.
    if (_low_stock.isEmpty()) {
        show_toast(this, nothing, QStringLiteral("warning"));
        return;
    }
    const QMap<qint64, Item> items = _active_items();
    QMap<qint64, Partner> suppliers;
    for (const Partner &partner : _repositories.partner.list_all(QString::fromLatin1(ROLE_SUPPLIER), true))
        suppliers.insert(*partner.id, partner);
    QMap<qint64, double> costs;
    // std::as_const keeps the loop from detaching the shared list, which would copy it. Each item
    // costs one query for its latest purchase price, and an item without one goes in at 0.0.
    for (const StockLevel &row : std::as_const(_low_stock))
        costs.insert(row.item_id, _repositories.txn.latest_cost_unit_price(row.item_id).value_or(0.0));
    const QList<SupplierGroup> groups = build_suggestions(_low_stock, items, suppliers, costs);
    // Checked apart from the stock list, so that a result without groups ends here, before the
    // user is asked for a file.
    if (groups.isEmpty()) {
        show_toast(this, nothing, QStringLiteral("warning"));
        return;
    }
    // Read once for both the file name and the document, so the two agree even if the dialog stays
    // open past midnight.
    const QDate today = _clock().date();
    const QString path = ask_pdf_path(this, Tr::tr("另存採購建議單"),
        named(QT_TRANSLATE_NOOP("AnalyticsView", "採購建議單-{date}.pdf"),
            {{u"date", today.toString(QStringLiteral("yyyyMMdd"))}}),
        Tr::tr("PDF 檔 (*.pdf)"));
    // An empty path means the user cancelled, so it ends without a toast.
    if (path.isEmpty())
        return;
    try {
        // The success toast names the path the renderer returned, not the one asked for, and is
        // reached only if the rendering did not throw.
        const QString written = render_purchase_suggestion_pdf(path, load_shop_profile(), groups, today);
        show_toast(this, named(QT_TRANSLATE_NOOP("AnalyticsView", "已產生採購建議單：{path}"), {{u"path", written}}),
            QStringLiteral("success"));
    } catch (...) {
        // Never a success toast for a file that was not written.
        log_failure(lcAnalyticsView(), QStringLiteral("採購建議單產生失敗"), std::current_exception());
        show_toast(this,
            named(QT_TRANSLATE_NOOP("AnalyticsView", "採購建議單產生失敗：{error}"),
                {{u"error", user_message(std::current_exception())}}),
            QStringLiteral("warning"));
    }
}

}  // namespace tolvane
