/*
 * Builds the dashboard page and decides when its figures are read and how they fit the window. The
 * first load stays pending until a shown page has painted; later ones follow a data change, or a
 * show on another day or with another stale-days setting. The results arrive in _show_figures,
 * which fills the cards, trends and recent rows and then restarts the fit timer. Fitting picks the
 * card columns and the number of recent rows, and a new row count starts a smaller read of those
 * rows alone. Loading and fitting thus meet in _recent_rows, which a reload copies when it starts
 * and compares when it ends.
 */
#include "ui/analytics/dashboard_view.h"

#include "db/repository/repositories.h"
#include "services/analytics.h"
#include "services/money.h"
#include "services/text_rules.h"
#include "ui/analytics/charts.h"
#include "ui/kit/delegates.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/shell/nav_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/tables.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcDashboard, "ui.dashboard_view")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(DashboardView)
};

constexpr int CARD_MARGIN_H = 16;
constexpr int CARD_MARGIN_V = 14;
constexpr int CARD_SPACING_INNER = 4;
constexpr int TREND_SPACING = 6;
constexpr int TREND_ROW_SPACING = 12;
constexpr int CONTENT_SPACING = 12;
// The position of the type heading in the recent table; the pill delegate and the tone data both
// rely on it.
constexpr int TYPE_COLUMN = 2;

// Thousands separators, no decimals, no currency prefix.
QString plain_number(double value)
{
    QString text = format_amount(value);
    // The prefix is cut only where it leads the text; an amount in another form passes unchanged.
    if (text.startsWith(QStringLiteral("$ ")))
        text.remove(0, 2);
    return text;
}

// Translates first and fills in the values afterwards, so the lookup uses the text with its
// placeholders. The source has to be marked with QT_TRANSLATE_NOOP where it is written, since it
// arrives here as a variable.
QString named(const char *source, std::initializer_list<std::pair<QStringView, QString>> values)
{
    return fill_named(Tr::tr(source), values);
}

// Read from the settings at every call, which lets _inputs_changed notice a change made on another
// screen.
int stale_days_setting()
{
    return analytics::day_setting(QSettings().value(QLatin1String(analytics::STALE_DAYS_KEY)));
}

AsyncFailure log_failure_to(const QString &what)
{
    // The text is captured by copy because the handler runs after this function has returned.
    return [what](const std::exception_ptr &failure) {
        log_failure(lcDashboard(), what, failure);
    };
}

}  // namespace

// Chooses how many columns the cards get, with some reluctance to leave the current count. Without
// that, a width close to a threshold would make the cards jump back and forth while the window is
// dragged.
int _grid_columns(int available, int count, int min_width, int spacing, int current)
{
    // Also keeps the result at 1 or more, which _place_cards needs because it divides by it.
    if (min_width <= 0 || count <= 0)
        return std::max(1, count);
    // n columns have n - 1 gaps, so one spacing is added to the width before dividing. For a
    // minimum width of 200, a spacing of 10 and 830 px available, 840 / 210 gives 4 columns, which
    // need exactly 4 * 200 + 3 * 10 = 830.
    const int raw = std::clamp((available + spacing) / (min_width + spacing), 1, count);
    if (current <= 0 || raw == current)
        return raw;
    const auto needed = [&](int columns) {
        return columns * min_width + (columns - 1) * spacing;
    };
    // To grow, the width must exceed what the next column needs by STAT_COL_HYST; to shrink, it
    // must fall short of the current need by more than that. In between the current count stays.
    // Once the margin is passed the result goes straight to raw, even several columns at a time.
    if (raw > current)
        return available >= needed(current + 1) + STAT_COL_HYST ? raw : current;
    return available < needed(current) - STAT_COL_HYST ? raw : current;
}

// Turns the height left over, or missing, into more or fewer rows. natural_height is the page's
// height with the current rows in it, so the result is a step from current and not a count from
// zero.
int _fit_recent_rows(int viewport_height, int natural_height, int current, int row_height)
{
    if (row_height <= 0)
        return current;
    const int slack = viewport_height - natural_height;
    // Less than one row's height either way changes nothing, which keeps small differences in
    // height from starting new reads.
    if (slack > -row_height && slack < row_height)
        return current;
    // Rounded towards minus infinity: C++ division truncates towards zero.
    const int step = static_cast<int>(std::floor(static_cast<double>(slack) / row_height));
    return std::clamp(current + step, RECENT_MIN, RECENT_MAX);
}

QString _margin_tone(double profit)
{
    if (profit < 0)
        return QStringLiteral("danger");
    if (profit > 0)
        return QStringLiteral("success");
    return QStringLiteral("neutral");
}

StatCard::StatCard(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statCard"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(CARD_MARGIN_H, CARD_MARGIN_V, CARD_MARGIN_H, CARD_MARGIN_V);
    layout->setSpacing(CARD_SPACING_INNER);
    const StatTile tile = stat_tile(caption);
    _number = tile.number;
    layout->addWidget(tile.tile);
    layout->addStretch(1);
}

void StatCard::set_value(const QString &value, const QString &detail, const QString &tone)
{
    _number->setText(value);
    // A style sheet does not look at a changed property by itself, so the label has to be
    // repolished after the tone is set.
    _number->setProperty("tone", tone);
    repolish(_number);
    // An empty detail keeps the earlier tooltip. The conversion turns the text into rich text,
    // which lets a long tooltip wrap, and escapes characters that would read as markup.
    if (!detail.isEmpty())
        setToolTip(Qt::convertFromPlainText(detail, Qt::WhiteSpaceNormal));
}

void StatCard::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held clears the flag, which cancels the click.
    _pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void StatCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = _pressed && event->button() == Qt::LeftButton;
    _pressed = false;
    QWidget::mouseReleaseEvent(event);
    // Emitted last, when the flag is reset and the base handler is done, because a slot may switch
    // to another screen.
    if (click)
        Q_EMIT clicked();
}

TrendTile::TrendTile(const QString &caption, const QString &tone, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(NO_MARGINS);
    auto *card = new Card;
    auto *caption_label = new QLabel(caption);
    caption_label->setObjectName(QStringLiteral("fieldCaption"));
    caption_label->setTextFormat(Qt::PlainText);
    _headline = new QLabel(PLACEHOLDER_DASH);
    _headline->setObjectName(QStringLiteral("statNumber"));
    _headline->setTextFormat(Qt::PlainText);
    _sparkline = new Sparkline(tone);
    card->add_widget(caption_label);
    card->add_widget(_headline);
    card->add_widget(_sparkline);
    outer->addWidget(card);
}

void TrendTile::set_data(const QList<double> &values, const QString &headline, const QString &tone)
{
    // An empty tone keeps the sparkline's colour but clears the one on the headline.
    _sparkline->set_values(values, tone);
    _headline->setText(headline);
    _headline->setProperty("tone", tone);
    repolish(_headline);
}

DashboardView::DashboardView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _signals(new ScreenSignals(this))
    , _clock([] { return QDateTime::currentDateTime(); })
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(NO_MARGINS);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    root->addWidget(_scroll);
    _content = new QWidget;
    auto *content = new QVBoxLayout(_content);
    content->setContentsMargins(PAGE_MARGINS);
    content->setSpacing(CONTENT_SPACING);

    _stamp = new QLabel(PLACEHOLDER_DASH);
    _stamp->setObjectName(QStringLiteral("fieldCaption"));
    _stamp->setTextFormat(Qt::PlainText);
    auto *grid_card = new Card;
    _grid = new QGridLayout;
    _grid->setSpacing(STAT_GRID_SPACING);
    grid_card->add_layout(_grid);
    // _show_figures addresses the cards by their position here, so a card that is added or moved
    // needs the same change there.
    const std::pair<const char *, QLatin1StringView> cards[] = {
        {QT_TRANSLATE_NOOP("DashboardView", "今日進出庫筆數"), NAV_HISTORY},
        {QT_TRANSLATE_NOOP("DashboardView", "需補貨 + 缺貨料件"), NAV_STOCK},
        {QT_TRANSLATE_NOOP("DashboardView", "待修 + 維修中工單"), NAV_WORK_ORDER},
        {QT_TRANSLATE_NOOP("DashboardView", "滯銷項數"), NAV_ANALYTICS},
        {QT_TRANSLATE_NOOP("DashboardView", "庫存總值"), NAV_ANALYTICS},
        {QT_TRANSLATE_NOOP("DashboardView", "本月毛利"), NAV_ANALYTICS},
        {QT_TRANSLATE_NOOP("DashboardView", "累計毛利"), NAV_ANALYTICS},
    };
    for (const auto &[caption, route] : cards) {
        auto *card = new StatCard(Tr::tr(caption));
        const QString key(route);
        // The key is captured by copy, because the array and the loop variables are gone when a
        // click arrives.
        connect(card, &StatCard::clicked, this, [this, key] { Q_EMIT _signals->navigate_requested(key); });
        _cards.append(card);
        _card_routes.append(key);
        _grid->addWidget(card, 0, static_cast<int>(_cards.size()) - 1);  // one row until the first fit
    }
    content->addWidget(titled_section(Tr::tr("店內狀態速覽"), grid_card, {.right_widget = _stamp}));

    auto *trend = new QVBoxLayout;
    trend->setSpacing(TREND_SPACING);
    trend->addWidget(section_label(
        named(QT_TRANSLATE_NOOP("DashboardView", "近 {days} 日趨勢"), {{u"days", QString::number(TREND_DAYS)}})));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(TREND_ROW_SPACING);
    _activity = new TrendTile(Tr::tr("每日進出庫筆數"), QStringLiteral("accent"));
    _profit = new TrendTile(Tr::tr("每日毛利"));
    tiles->addWidget(_activity, 1);
    tiles->addWidget(_profit, 1);
    trend->addLayout(tiles);
    content->addLayout(trend);

    auto *recent_card = new Card;
    _recent = new QTableWidget(0, 4);
    _recent->setHorizontalHeaderLabels({Tr::tr("時間"), Tr::tr("品名"), Tr::tr("類型"), Tr::tr("數量")});
    // The same maximum as in _fit_recent_rows, so the table has room for as many rows as the fit
    // can ask for.
    configure_compact_table(_recent, {.max_visible_rows = RECENT_MAX, .resizable = true});
    _recent->setItemDelegateForColumn(TYPE_COLUMN, new StatusPillDelegate(_recent));
    _recent_empty = empty_state_label(Tr::tr("尚無任何出入庫異動。"));
    _history_link = link_button(Tr::tr("查看完整紀錄 →"));
    connect(_history_link, &QPushButton::clicked, this,
        [this] { Q_EMIT _signals->navigate_requested(QString(NAV_HISTORY)); });
    recent_card->add_widget(_recent);
    recent_card->add_widget(_recent_empty);
    auto *link_row = new QHBoxLayout;
    link_row->addStretch(1);
    link_row->addWidget(_history_link);
    recent_card->add_layout(link_row);
    content->addWidget(titled_section(Tr::tr("最近異動"), recent_card));
    content->addStretch(1);
    _scroll->setWidget(_content);
    _scroll->viewport()->installEventFilter(this);
    _content->installEventFilter(this);

    _fit_timer = new QTimer(this);
    // Showing, resizing and new figures restart this timer, so a burst of such events ends in a
    // single fit.
    _fit_timer->setSingleShot(true);
    _fit_timer->setInterval(DASHBOARD_FIT_DELAY_MS);
    connect(_fit_timer, &QTimer::timeout, this,
        [this] { guard_log(lcDashboard(), QStringLiteral("版面調整失敗"), [this] { _fit(); }); });

    // The figures read the whole ledger: on a large shop that would hold the
    // first window back, so they load once it has painted. A hidden view loads
    // on the first turn of the event loop.
    _load_timer = new QTimer(this);
    _load_timer->setSingleShot(true);
    _load_timer->setInterval(0);
    connect(_load_timer, &QTimer::timeout, this, &DashboardView::_on_load_timer);
    _load_timer->start();

    _refresh = new LazyRefresh(this, [this] {
        // A change reported before the first load needs no read of its own: the pending load will
        // pick it up.
        if (!_load_pending)
            reload();
    });
}

void DashboardView::refresh_data()
{
    _refresh->request();
}

void DashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);  // the lazy refresh has reloaded already after a data change
    // A reload that the lazy refresh has just started has already stored the day and the setting,
    // so this check does not start a second one.
    if (!_load_pending && _inputs_changed())
        reload();
    _fit_timer->start();
}

// Compares the two inputs that can change without a data change: the date, which moves on
// overnight, and the stale-days setting.
bool DashboardView::_inputs_changed() const
{
    return _clock().date() != _loaded_day || stale_days_setting() != _loaded_stale_days;
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fit_timer->start();
}

void DashboardView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    _on_painted();
}

bool DashboardView::eventFilter(QObject *watched, QEvent *event)
{
    // Qt skips painting what opaque children cover: the view and the scroll
    // area's viewport may never paint; one of them or the content always does.
    if (event->type() == QEvent::Paint && (watched == _scroll->viewport() || watched == _content))
        _on_painted();
    // The event is passed on in any case; the filter watches the painting and must not swallow it.
    return QWidget::eventFilter(watched, event);
}

void DashboardView::_on_painted()
{
    // From now on the load timer may load while the page is visible. If it fired before this paint
    // it gave up, so it is started again here; once the first load is under way, a paint just sets
    // the flag.
    _painted = true;
    if (_load_pending && !_load_timer->isActive())
        _load_timer->start();
}

void DashboardView::_on_load_timer()
{
    // Shown but not painted yet: the first paint starts the timer again.
    if (!_load_pending || (isVisible() && !_painted))
        return;
    load_now();
}

// Runs the pending first load at once, and does nothing if that load has already started, so
// calling it early or twice is harmless.
void DashboardView::load_now()
{
    _load_timer->stop();
    if (!_load_pending)
        return;
    // Cleared before the reload, so that later refresh requests are no longer held back.
    _load_pending = false;
    reload();
    // A hidden page gets its fit from showEvent instead.
    if (isVisible())
        _fit_timer->start();
}

void DashboardView::reload()
{
    const QDateTime now = _clock();
    const int stale_days = stale_days_setting();
    const int rows = _recent_rows;
    // Stored when the read starts, not when it ends, so a show in the meantime does not start the
    // same read again.
    _loaded_day = now.date();
    _loaded_stale_days = stale_days;
    _recent_load.drop();  // this load brings the recent rows too
    _load.start(
        this, _repositories,
        [read = _read, now, stale_days, rows](Repositories &reader) { return read(reader, now, stale_days, rows); },
        [this](const DashboardFigures &figures) {
            guard_log(lcDashboard(), QStringLiteral("儀表板顯示失敗"), [&] { _show_figures(figures); });
        },
        log_failure_to(QStringLiteral("儀表板載入失敗")));
}

// Reads just the newest rows, without the sums over the ledger, for the case that only the table's
// length has changed.
void DashboardView::_load_recent()
{
    const int limit = _recent_rows;
    _recent_load.start(
        this, _repositories, [limit](Repositories &reader) { return read_recent_rows(reader, limit); },
        [this](const RecentRows &recent) { _show_recent(recent); }, log_failure_to(QStringLiteral("最近異動載入失敗")));
}

void DashboardView::_show_figures(const DashboardFigures &figures)
{
    _cards[0]->set_value(QString::number(figures.today_count), Tr::tr("今日已登錄的進出庫異動"));
    // Being out of stock outranks being low: 5 items with 1 of them out of stock show danger, 5
    // that are merely low show warning, and none shows success.
    const QString restock_tone = figures.out_of_stock > 0 ? QStringLiteral("danger")
        : figures.restock_listed                          ? QStringLiteral("warning")
                                                          : QStringLiteral("success");
    _cards[1]->set_value(QString::number(figures.restock_count),
        named(QT_TRANSLATE_NOOP("DashboardView", "其中缺貨（庫存 ≤ 0）{count} 項"),
            {{u"count", QString::number(figures.out_of_stock)}}),
        restock_tone);
    _cards[2]->set_value(QString::number(figures.open_orders + figures.repairing_orders),
        named(QT_TRANSLATE_NOOP("DashboardView", "待修 {open} / 維修中 {repairing}"),
            {{u"open", QString::number(figures.open_orders)},
                {u"repairing", QString::number(figures.repairing_orders)}}));
    // The sentence brings its own "$ ", so the amount goes in without its prefix.
    _cards[3]->set_value(QString::number(figures.stale_count),
        named(QT_TRANSLATE_NOOP("DashboardView", "積壓金額約 $ {value}"),
            {{u"value", plain_number(figures.stale_value)}}),
        figures.stale_count == 0 ? QStringLiteral("success") : QStringLiteral("warning"));
    _cards[4]->set_value(format_amount(figures.stock_value), Tr::tr("各料件庫存量 × 加權平均進貨單價"));
    _cards[5]->set_value(format_amount(figures.month_profit), Tr::tr("本月營收 − 本月成本（加權平均）"),
        _margin_tone(figures.month_profit));
    _cards[6]->set_value(format_amount(figures.total_margin), Tr::tr("Σ出貨售價 − 出貨成本（加權平均）"),
        _margin_tone(figures.total_margin));

    // The headline adds up the same days that the line shows. It can therefore differ from the
    // card for this month, which covers the calendar month.
    double profit_sum = 0.0;
    for (const double value : figures.daily_profit)
        profit_sum += value;
    _profit->set_data(figures.daily_profit, format_amount(profit_sum), _margin_tone(profit_sum));
    double total = 0.0;
    for (const double value : figures.daily_counts)
        total += value;
    _activity->set_data(figures.daily_counts,
        named(QT_TRANSLATE_NOOP("DashboardView", "{count} 筆"), {{u"count", plain_number(total)}}),
        QStringLiteral("accent"));
    // These rows are shown even if they were read for an outdated count; the right number follows
    // from the read below.
    _show_recent(figures.recent);
    if (figures.recent.limit != _recent_rows)
        _load_recent();  // the fitting changed the count meanwhile
    // Shows the time at which the read was started, not the time at which it arrived.
    _stamp->setText(named(
        QT_TRANSLATE_NOOP("DashboardView", "更新 {time}"), {{u"time", figures.now.toString(QStringLiteral("HH:mm"))}}));
    // Large figures widen the cards: the columns may have to give.
    _fit_timer->start();
}

void DashboardView::_show_recent(const RecentRows &recent)
{
    const QList<InventoryTransaction> &rows = recent.rows;
    // Setting the count first drops rows left over from a longer list.
    _recent->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const InventoryTransaction &txn = rows.at(row);
        const QString time = txn.txn_at && !txn.txn_at->isEmpty() ? *txn.txn_at : PLACEHOLDER_DASH;
        const QString name = recent.item_names.value(txn.item_id, PLACEHOLDER_DASH);
        // The quantity is shown without its sign, next to the type. It is widened before abs,
        // because the smallest 32-bit value has no positive counterpart in 32 bits.
        set_table_row(_recent, row,
            {time, name, txn_type_label(txn.txn_type), QString::number(std::abs(static_cast<qint64>(txn.quantity)))});
        // The tone is stored on the cell, where the pill delegate of this column can find it.
        if (QTableWidgetItem *type = _recent->item(row, TYPE_COLUMN))
            type->setData(PILL_TONE_ROLE, txn_type_tone(txn.txn_type));
    }
    // The height depends on the rows, so it is set after they are filled.
    fit_compact_table_height(_recent);
    const bool any = !rows.isEmpty();
    _recent->setVisible(any);
    _history_link->setVisible(any);
    _recent_empty->setVisible(!any);
}

// Fits at once and stops the timer, so the same fit does not run again a moment later.
void DashboardView::fit_now()
{
    _fit_timer->stop();
    _fit();
}

void DashboardView::_fit()
{
    // Room for the vertical scroll bar even before it shows: wider cards make
    // the page taller, and the bar then takes its width from the cards.
    const QScrollBar *bar = _scroll->verticalScrollBar();
    // A visible bar has already taken its width from the viewport. With a bar of 16 px, a viewport
    // of 1000 without it and one of 984 with it both count as 984, so the bar's appearance does
    // not change the columns.
    const int bar_room = bar->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    const int available = _scroll->viewport()->width() - bar_room - 2 * STAT_CARD_PAD;
    // Before the first layout there may be no usable width; the cards then stay where they are.
    if (available > 0) {
        // A large shop's figures ("$ 16,081,841,138") need more than the usual card.
        int min_width = STAT_MIN_CARD_W;
        // The columns share the width equally, so the widest card sets the minimum for all of
        // them.
        for (const StatCard *card : std::as_const(_cards))
            min_width = std::max(min_width, card->minimumSizeHint().width());
        const int columns
            = _grid_columns(available, static_cast<int>(_cards.size()), min_width, STAT_GRID_SPACING, _columns);
        if (columns != _columns)
            _place_cards(columns);
    }
    // isHidden asks about the table itself, not whether the page is on screen. _show_recent hides
    // the table when there are no rows, and then there is no row count to fit.
    if (_recent->isHidden())
        return;
    const int rows = _fit_recent_rows(_scroll->viewport()->height(), _content->sizeHint().height(), _recent_rows,
        _recent->verticalHeader()->defaultSectionSize());
    if (rows != _recent_rows) {
        // Must be set before the read, which takes its limit from it. _show_recent does not start
        // another fit, so this does not run in a circle.
        _recent_rows = rows;
        _load_recent();
    }
}

void DashboardView::_place_cards(int columns)
{
    // Takes the cards out of the layout without deleting them; they are placed again below.
    for (StatCard *card : std::as_const(_cards))
        _grid->removeWidget(card);
    // The grid remembers the stretch of columns that are no longer used. Going from 7 columns to
    // 3, the 4 empty ones would still claim their share of the width.
    for (int column = 0; column < _grid->columnCount(); ++column)
        _grid->setColumnStretch(column, 0);
    // Fills row by row: with 3 columns, the seventh card (i = 6) goes to row 2, column 0.
    for (int i = 0; i < _cards.size(); ++i)
        _grid->addWidget(_cards[i], i / columns, i % columns);
    for (int column = 0; column < columns; ++column)
        _grid->setColumnStretch(column, 1);
    _columns = columns;
}

}  // namespace tolvane
