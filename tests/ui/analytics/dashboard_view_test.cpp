/*
 * Tests the dashboard from its layout arithmetic up to its background loading. The layout
 * functions are checked as plain functions; the view tests write items and movements through the
 * fixture's repositories, start a load, wait for the asynchronous work and then read the cards,
 * tiles and table. Cards are addressed by position, so the indexes used here depend on their
 * order. The later tests replace the view's clock and its read function to fix the time and to
 * hold a worker at a chosen point.
 */
#include "ui/analytics/dashboard_view.h"

#include "db/repository/repo_fixture.h"
#include "ui/analytics/charts.h"
#include "ui/kit/async.h"
#include "ui/kit/delegates.h"
#include "ui/kit/labels.h"
#include "ui/kit/theme.h"
#include "ui/shell/nav_keys.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include <atomic>
#include <semaphore>

namespace tolvane::test {
namespace {

TEST(DashboardLayout, GridColumnsKeepAHysteresis)
{
    struct Case {
        int available, current, columns;
    };
    // Seven columns need 7 × 150 + 6 × 12 = 1122 px. With no current count that is the exact
    // limit; otherwise the width must pass it by 24 px to change: seven columns hold down to 1098,
    // and six hold up to 1145. The last three rows check the clamp to between one column and the
    // seven cards.
    const Case cases[] = {
        {1122, 0, 7},
        {1121, 0, 6},
        {1098, 7, 7},
        {1097, 7, 6},
        {1145, 6, 6},
        {1146, 6, 7},
        {100, 0, 1},
        {5000, 3, 7},
        {-5, 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(_grid_columns(c.available, 7, 150, 12, c.current), c.columns) << c.available << " from " << c.current;
    // A minimum width of zero puts all seven on one line, and no cards at all still gives one
    // column, so callers never get a zero.
    EXPECT_EQ(_grid_columns(500, 7, 0, 12, 3), 7);
    EXPECT_EQ(_grid_columns(500, 0, 150, 12, 3), 1);
}

TEST(DashboardLayout, RecentRowsFitWithADeadBandAndFloor)
{
    struct Case {
        int slack, rows;
    };
    // With 10 rows of 30 px, less than a row of slack either way changes nothing. 60 px adds two
    // rows. A shortage rounds up to whole rows: −30 drops one and −31 already drops two, so the
    // table never stays too tall. The extremes stop at 3 and 30 rows.
    const Case cases[] = {{29, 10}, {-29, 10}, {60, 12}, {-30, 9}, {-31, 8}, {-10'000, 3}, {10'000, 30}};
    for (const Case &c : cases)
        EXPECT_EQ(_fit_recent_rows(500 + c.slack, 500, 10, 30), c.rows) << c.slack;
    // A row height of zero cannot be divided by, so the current count is returned.
    EXPECT_EQ(_fit_recent_rows(900, 100, 10, 0), 10);
    EXPECT_EQ(_margin_tone(-0.5), QStringLiteral("danger"));
    EXPECT_EQ(_margin_tone(0.0), QStringLiteral("neutral"));
    EXPECT_EQ(_margin_tone(3.0), QStringLiteral("success"));
}

class DashboardViewTest : public RepoTest {
protected:
    // Card texts in display order; the tests index into this list.
    static QStringList numbers(DashboardView &view)
    {
        QStringList out;
        for (StatCard *card : view.cards())
            out << card->number()->text();
        return out;
    }
    // Reads the dynamic property on each number label rather than a painted colour, so these
    // checks do not depend on the theme.
    static QStringList tones(DashboardView &view)
    {
        QStringList out;
        for (StatCard *card : view.cards())
            out << card->number()->property("tone").toString();
        return out;
    }
    // The SKU doubles as the name. The item starts with no stock, and a reorder point of 0 means
    // it has none.
    qint64 add_item(const QString &sku, int reorder_point = 0)
    {
        Item i = item(sku, sku);
        i.reorder_point = reorder_point;
        return *repos().item.add(i).id;
    }
};

TEST_F(DashboardViewTest, EmptyShopShowsZerosAndTheEmptyText)
{
    DashboardView view(repos());
    // Only starts the read; the figures arrive once the asynchronous work has finished, so each
    // check comes after the wait.
    view.load_now();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view), (QStringList {"0", "0", "0", "0", "$ 0", "$ 0", "$ 0"}));
    EXPECT_EQ(tones(view), (QStringList {"accent", "success", "accent", "success", "accent", "neutral", "neutral"}));
    EXPECT_TRUE(view.recent_table()->isHidden());
    EXPECT_FALSE(view.recent_empty()->isHidden());
    EXPECT_EQ(view.recent_empty()->text(), QStringLiteral("尚無任何出入庫異動。"));
    EXPECT_TRUE(view.history_link()->isHidden());
    EXPECT_EQ(view.activity_tile()->headline()->text(), QStringLiteral("0 筆"));
    // Days without movements are filled in as zeros: the series has thirty points even in an empty
    // shop.
    EXPECT_EQ(view.activity_tile()->sparkline()->values(), QList<double>(30, 0.0));
    EXPECT_TRUE(view.stamp()->text().startsWith(QStringLiteral("更新 ")));
}

TEST_F(DashboardViewTest, RestockCardCountsEachItemOnceWithItsTone)
{
    // An item that is out of stock counts although it has no reorder point, and it turns the card
    // to danger.
    const qint64 empty = add_item(QStringLiteral("EMPTY"));  // stock 0, no reorder point
    {
        DashboardView view(repos());
        view.load_now();
        ASSERT_TRUE(wait_for_async());
        ASSERT_TRUE(wait_for_async());
        EXPECT_EQ(numbers(view)[1], QStringLiteral("1"));
        EXPECT_EQ(tones(view)[1], QStringLiteral("danger"));
        EXPECT_TRUE(view.cards()[1]->toolTip().contains(QStringLiteral("其中缺貨（庫存 ≤ 0）1 項")));
    }
    // With 4 in stock and no reorder point this item leaves the count. LOW, with 3 in stock
    // against a reorder point of 5, takes its place but is not out of stock, so the tone is only a
    // warning.
    repos().txn.record_purchase(empty, 4, {.unit_cost = 10.0});
    const qint64 low = add_item(QStringLiteral("LOW"), 5);
    repos().txn.record_purchase(low, 3, {.unit_cost = 20.0});
    DashboardView view(repos());
    view.load_now();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view)[1], QStringLiteral("1"));
    EXPECT_EQ(tones(view)[1], QStringLiteral("warning"));
    EXPECT_EQ(numbers(view)[4], QStringLiteral("$ 100"));  // 4 × 10 + 3 × 20
}

TEST_F(DashboardViewTest, ALosingMonthAndTodaysRowsShowInCardsTrendsAndRecentRows)
{
    const qint64 part = add_item(QStringLiteral("PART"));
    repos().txn.record_purchase(part, 5, {.unit_cost = 100.0});
    // Sold at 60 after being bought at 100: 2 × (60 − 100) = −80 for the month.
    repos().txn.record_sale(part, 2, {.unit_sell_price = 60.0});

    DashboardView view(repos());

    view.load_now();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view)[0], QStringLiteral("2"));
    EXPECT_EQ(numbers(view)[5], QStringLiteral("$ -80"));
    EXPECT_EQ(tones(view)[5], QStringLiteral("danger"));
    EXPECT_EQ(tones(view)[6], QStringLiteral("danger"));
    const QList<double> activity = view.activity_tile()->sparkline()->values();
    ASSERT_EQ(activity.size(), 30);
    EXPECT_EQ(activity.count(0.0), 29);
    // Today is the last point and counts movements, not pieces: one purchase and one sale make 2,
    // though 7 pieces moved.
    EXPECT_EQ(activity.back(), 2.0);
    EXPECT_EQ(view.profit_tile()->sparkline()->tone(), QStringLiteral("danger"));

    QTableWidget *recent = view.recent_table();
    ASSERT_FALSE(recent->isHidden());
    ASSERT_EQ(recent->rowCount(), 2);
    // Newest first: the sale recorded last is in row 0, with its quantity of 2 in column 3.
    EXPECT_EQ(recent->item(0, 1)->text(), QStringLiteral("PART"));
    EXPECT_EQ(recent->item(0, 2)->text(), QStringLiteral("出貨"));
    EXPECT_EQ(recent->item(0, 2)->data(PILL_TONE_ROLE).toString(), QStringLiteral("accent"));
    EXPECT_EQ(recent->item(0, 3)->text(), QStringLiteral("2"));
}

TEST_F(DashboardViewTest, CardsLeadToTheirRoutesOnALeftClickOnly)
{
    DashboardView view(repos());
    view.load_now();
    ASSERT_TRUE(wait_for_async());
    QSignalSpy routes(view.screen_signals(), &ScreenSignals::navigate_requested);
    for (StatCard *card : view.cards()) {
        // The right click comes first on each card; had it navigated, the list below would hold
        // every route twice.
        QTest::mouseClick(card, Qt::RightButton);
        QTest::mouseClick(card, Qt::LeftButton);
    }
    QStringList keys;
    for (const QList<QVariant> &call : routes)
        keys << call.at(0).toString();
    EXPECT_EQ(
        keys, (QStringList {"history", "stock", "work_order", "analytics", "analytics", "analytics", "analytics"}));
}

TEST_F(DashboardViewTest, StaleThresholdComesFromTheSharedSetting)
{
    const qint64 part = add_item(QStringLiteral("OLD"));
    repos().txn.record_purchase(part, 2, {.unit_cost = 50.0});
    // Only the item is backdated, not its purchase: an item bought just now still counts as stale
    // when it was created 100 days ago.
    SQLite::Statement(db(), "UPDATE items SET created_at = datetime('now', 'localtime', '-100 days')").exec();

    struct Case {
        QVariant stored;
        const char *count;
    };
    // A threshold of 120 days leaves out an item 100 days old. An unset, negative or non-numeric
    // setting must still count it instead of breaking the card.
    const Case cases[]
        = {{QVariant(), "1"}, {QVariant(120), "0"}, {QVariant(-3), "1"}, {QVariant(QStringLiteral("x")), "1"}};
    for (const Case &c : cases) {
        QSettings().setValue(QStringLiteral("analytics/stale_days"), c.stored);
        DashboardView view(repos());
        view.load_now();
        ASSERT_TRUE(wait_for_async());
        ASSERT_TRUE(wait_for_async());
        EXPECT_EQ(numbers(view)[3], QString::fromLatin1(c.count)) << c.stored.toString().toStdString();
    }
    DashboardView view(repos());
    view.load_now();
    ASSERT_TRUE(wait_for_async());
    QSettings().remove(QStringLiteral("analytics/stale_days"));
    // The setting is already gone, but a hidden view does not read at once, so the card keeps the
    // figure from its last load.
    view.refresh_data();  // hidden: deferred to the next show
    EXPECT_EQ(numbers(view)[3], QStringLiteral("1"));
}

TEST_F(DashboardViewTest, FittingPlacesTheCardsInColumns)
{
    DashboardView view(repos());
    view.load_now();
    ASSERT_TRUE(wait_for_async());
    view.resize(800, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.fit_now();
    // Passing 0 as the current count leaves the dead band out, so this is the plain fit for the
    // inner width.
    EXPECT_EQ(view.card_columns(), _grid_columns(view.width() - 2 * STAT_CARD_PAD, 7, 150, 12, 0));
    EXPECT_LT(view.card_columns(), 7);

    // A large shop's figures, in the program's large figure font, take fewer,
    // wider columns instead of running out of the page.
    QSettings settings;
    // Applies the program's fonts to the application; the width of the figures depends on them.
    ThemeManager theme(qApp, &settings);
    view.resize(1004, 780);
    for (StatCard *card : view.cards())
        card->set_value(QStringLiteral("$ 16,081,841,138"));
    // Lets the pending layout work for the new texts run before the columns are fitted to them,
    // and again afterwards before the scroll range is read.
    QCoreApplication::processEvents();
    view.fit_now();
    QCoreApplication::processEvents();
    const auto *scroll = view.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // A range of zero means the cards fit the page without horizontal scrolling.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    // The 150 px minimum alone would allow more columns; the wide figures have to bring the count
    // down.
    EXPECT_LT(view.card_columns(), _grid_columns(view.width() - 2 * STAT_CARD_PAD, 7, 150, 12, 0));

    // The same when such figures arrive from a load after the cards were placed.
    DashboardView later(repos());
    // Starts at zero, so the worker blocks in its read until the cards have been placed for the
    // short placeholders.
    std::binary_semaphore may_finish {0};
    later.set_figures_read([&](Repositories &reader, const QDateTime &now, int stale_days, int rows) {
        may_finish.acquire();
        DashboardFigures figures = read_dashboard_figures(reader, now, stale_days, rows);
        // The real read runs first; only three money figures are then replaced by wide ones.
        figures.stock_value = figures.month_profit = figures.total_margin = 16081841138.0;
        return figures;
    });
    later.resize(1004, 780);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    later.load_now();
    later.fit_now();  // placed for the "—" placeholders
    const int placed = later.card_columns();
    // Has to come before the wait, which could not succeed while the worker is still blocked.
    may_finish.release();
    ASSERT_TRUE(wait_for_async());
    // The arrived figures refit the columns through a timer, so the end of the load is not yet the
    // end of the layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.fit_timer()->isActive(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_LT(later.card_columns(), placed);
    EXPECT_EQ(later.findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
}

// Records, in order, the statements the connection runs and the paints of one widget.
class StartupTrace : public QObject {
public:
    // The handle and the widget must both exist here. The trace stores a bare pointer to this
    // object as its context, so the object must not move or outlive the connection.
    StartupTrace(sqlite3 *handle, QWidget *painted)
        : _handle(handle)
    {
        // SQLITE_TRACE_STMT calls back when a prepared statement starts running on this one
        // connection; statements on other connections are not seen.
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StartupTrace::on_statement, this);
        painted->installEventFilter(this);
    }
    // An empty mask and a null callback end the tracing; otherwise the next statement would call
    // back into a destroyed object. Qt drops the event filter by itself when this object goes.
    ~StartupTrace() override { sqlite3_trace_v2(_handle, 0, nullptr, nullptr); }

    QStringList events;

protected:
    // Only notes the paint and passes on the base result, which filters nothing, so the widget
    // still paints.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            events << QStringLiteral("paint");
        return QObject::eventFilter(watched, event);
    }

private:
    // A plain C callback, hence static: SQLite hands back the pointer given at registration as the
    // second argument. Its return value should be 0.
    static int on_statement(unsigned, void *self, void *, void *)
    {
        static_cast<StartupTrace *>(self)->events << QStringLiteral("sql");
        return 0;
    }
    sqlite3 *_handle;
};

TEST_F(DashboardViewTest, FiguresLoadOnAWorkerOnceTheEventLoopRunsAndAfterTheFirstPaint)
{
    const qint64 part = add_item(QStringLiteral("PART"));
    repos().txn.record_purchase(part, 5, {.unit_cost = 100.0});
    // One movement today and 5 × 100 = $ 500 of stock.
    const QStringList loaded {"1", "0", "0", "0", "$ 500", "$ 0", "$ 0"};
    const QStringList unloaded(7, PLACEHOLDER_DASH);
    // The trace needs some widget to watch. This one is never shown, so any event recorded in the
    // hidden case is a statement.
    QWidget unpainted;

    {  // hidden: nothing read in the constructor, the load starts on the first turn
        StartupTrace trace(db().getHandle(), &unpainted);
        DashboardView view(repos());
        // The constructor only schedules the load, so the placeholders are still there until the
        // event loop turns once.
        EXPECT_TRUE(view.load_pending());
        EXPECT_EQ(numbers(view), unloaded);
        EXPECT_EQ(view.stamp()->text(), PLACEHOLDER_DASH);
        QCoreApplication::processEvents();
        EXPECT_FALSE(view.load_pending());
        ASSERT_TRUE(wait_for_async());
        EXPECT_EQ(numbers(view), loaded);
        // The figures arrived, yet the traced connection ran nothing: the worker reads through a
        // connection of its own.
        EXPECT_TRUE(trace.events.isEmpty()) << "the GUI thread's connection read " << trace.events.size() << " times";
    }

    // Shown: the window paints with placeholders, the figures follow.
    DashboardView view(repos());
    // Declared after the view, so it is destroyed first and its filter never outlasts the widget
    // it watches.
    StartupTrace trace(db().getHandle(), &view);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.load_pending(); }));
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view), loaded);
    // With no statement among them, the recorded events can only be paints.
    EXPECT_FALSE(trace.events.isEmpty());
    EXPECT_FALSE(trace.events.contains(QStringLiteral("sql")));

    // A data change while hidden reloads on the next show; a show without one keeps the figures.
    view.hide();
    // Writes through the repository without telling the view, so the next show must keep the old
    // count of 1.
    repos().txn.record_sale(part, 2, {.unit_sell_price = 150.0});
    view.show();
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(numbers(view)[0], QStringLiteral("1"));
    view.hide();
    // Marks the hidden view as out of date; the following show starts the load that brings the
    // count to 2.
    view.refresh_data();
    view.show();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view)[0], QStringLiteral("2"));

    // Another stale threshold or another day reads again on show.
    view.hide();
    // No data changed here. The view has to notice on show that its figures were read with another
    // threshold.
    QSettings().setValue(QStringLiteral("analytics/stale_days"), 30);
    view.show();
    EXPECT_TRUE(view.loading());
    ASSERT_TRUE(wait_for_async());
    view.hide();
    // A day ahead: figures for today and this month are out of date although nothing was written.
    view.set_clock([] { return QDateTime::currentDateTime().addDays(1); });
    view.show();
    EXPECT_TRUE(view.loading());
    ASSERT_TRUE(wait_for_async());
    // Settings outlast the view, so the key is removed for the tests that follow.
    QSettings().remove(QStringLiteral("analytics/stale_days"));
}

TEST_F(DashboardViewTest, AReloadKeepsTheFiguresUntilTheNewestLoadArrivesAndDropsOlderOnes)
{
    const qint64 part = add_item(QStringLiteral("PART"));
    repos().txn.record_purchase(part, 5, {.unit_cost = 100.0});
    DashboardView view(repos());
    // A fixed time gives each load its own stamp, which shows below which load the view has
    // accepted.
    view.set_clock([] { return QDateTime(QDate::currentDate(), QTime(9, 0)); });
    view.load_now();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view)[0], QStringLiteral("1"));
    EXPECT_EQ(view.stamp()->text(), QStringLiteral("更新 09:00"));

    // The first reload reads, then waits; the second reads after a sale and finishes first.
    std::binary_semaphore first_may_finish {0};
    // Two workers may be inside the read at once, so the counter is atomic.
    std::atomic_int reads {0};
    view.set_figures_read([&](Repositories &reader, const QDateTime &now, int stale_days, int rows) {
        DashboardFigures figures = read_dashboard_figures(reader, now, stale_days, rows);
        // Counted after the read: once the counter shows 1, the first reload already holds the
        // figures from before the sale. Only that one waits.
        if (reads.fetch_add(1) == 0)
            first_may_finish.acquire();
        return figures;
    });
    view.set_clock([] { return QDateTime(QDate::currentDate(), QTime(10, 0)); });
    view.reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() == 1; }));
    EXPECT_EQ(numbers(view)[0], QStringLiteral("1"));  // kept while loading
    EXPECT_EQ(view.stamp()->text(), QStringLiteral("更新 09:00"));

    repos().txn.record_sale(part, 2, {.unit_sell_price = 150.0});
    view.set_clock([] { return QDateTime(QDate::currentDate(), QTime(11, 0)); });
    view.reload();
    // The first reload is still blocked here, so this works only if a second worker can run beside
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.stamp()->text() == QStringLiteral("更新 11:00"); }));
    EXPECT_EQ(numbers(view)[0], QStringLiteral("2"));
    // Now the older result arrives, with a count of 1 and the stamp 10:00; both checks below show
    // that it was dropped.
    first_may_finish.release();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(numbers(view)[0], QStringLiteral("2"));
    EXPECT_EQ(view.stamp()->text(), QStringLiteral("更新 11:00"));
}

TEST_F(DashboardViewTest, ALoadForAClosedScreenIsDropped)
{
    // Declared before the view because the read function refers to it from the worker.
    std::binary_semaphore may_finish {0};
    auto view = std::make_unique<DashboardView>(repos());
    view->set_figures_read([&](Repositories &reader, const QDateTime &now, int stale_days, int rows) {
        may_finish.acquire();
        return read_dashboard_figures(reader, now, stale_days, rows);
    });
    view->load_now();
    EXPECT_TRUE(view->loading());
    // The read cannot have finished, since the semaphore is released only afterwards: the result
    // is certain to arrive with the view gone.
    view.reset();
    may_finish.release();
    // The work must still be counted as finished although nobody is left to receive it.
    EXPECT_TRUE(wait_for_async());
}
}  // namespace
}  // namespace tolvane::test
