/*
 * Drives the analytics screen against a real test database and checks what its tables, charts,
 * number labels and toasts show. Tests put items and transactions in through the repositories,
 * reload or show the view, and wait for the asynchronous load before reading any widget. The save
 * dialog, the clock and the figures read are replaced where a test needs fixed answers or control
 * over timing. The last tests use semaphores to hold a load open while the view changes or goes
 * away.
 */
#include "ui/analytics/analytics_view.h"

#include "db/repository/repo_fixture.h"
#include "ui/analytics/charts.h"
#include "ui/kit/async.h"
#include "ui/widgets/buttons.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <semaphore>

namespace tolvane::test {
namespace {

class AnalyticsViewTest : public RepoTest {
protected:
    // The dialog hook outlives a test, so the previous one goes back before the base fixture is
    // torn down.
    void TearDown() override
    {
        set_purchase_pdf_dialog(_saved);
        RepoTest::TearDown();
    }

    qint64 add_item(const QString &sku, int reorder_point = 0, std::optional<qint64> supplier = std::nullopt)
    {
        Item i = item(sku, sku);
        i.reorder_point = reorder_point;
        i.default_supplier_id = supplier;
        return *repos().item.add(i).id;
    }

    // Searches the whole window, since a toast need not be a child of the view. Earlier toasts
    // that still exist are returned too, so the counts in a test add up.
    static QStringList toasts(QWidget &view)
    {
        QStringList texts;
        for (QLabel *label : view.window()->findChildren<QLabel *>(QStringLiteral("toast")))
            texts << label->text();
        return texts;
    }

    static QStringList column(QTableView *table, int col)
    {
        QStringList out;
        for (int row = 0; row < table->model()->rowCount(); ++row)
            out << table->model()->index(row, col).data().toString();
        return out;
    }

    // Rewrites the time directly in the table, which lets a test spread transactions over past
    // months.
    void set_txn_at(qint64 id, const QString &at)
    {
        SQLite::Statement stmt(db(), "UPDATE inventory_transactions SET txn_at = ? WHERE id = ?");
        stmt.bind(1, at.toStdString());
        stmt.bind(2, static_cast<int64_t>(id));
        stmt.exec();
    }

    // Installing an empty dialog returns the one in place before, so this initialiser both swaps
    // and saves it before the test body starts.
    PdfPathDialog _saved = set_purchase_pdf_dialog({});
};

TEST_F(AnalyticsViewTest, FourBandsAndAnEmptyShop)
{
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    QStringList bands;
    for (QLabel *label : view.band_labels())
        bands << label->text();
    EXPECT_EQ(bands, (QStringList {"庫存健康", "採購與供應商", "營收與毛利", "維修服務"}));
    for (QLabel *number : view.overview_numbers())
        EXPECT_EQ(number->text(), QStringLiteral("0"));
    // A margin rate needs revenue to divide by; without any, a dash stands in for the number.
    EXPECT_EQ(view.margin_numbers()[3]->text(), QStringLiteral("—"));
    EXPECT_EQ(
        view.work_order_summary()->text(), QStringLiteral("工單總數 0 張，結案 0 張；平均每張工單料件成本約 $ 0"));
    EXPECT_EQ(column(view.table(QStringLiteral("work_orders")), 1), (QStringList {"0", "0", "0"}));

    // No dialog is installed here: with nothing to restock the button has to answer with a toast
    // alone.
    view.pdf_button()->click();
    EXPECT_EQ(toasts(view), QStringList {"目前無需補貨料件。"});
}

TEST_F(AnalyticsViewTest, StoredPresetIsUsedAndAClickStoresBothKeys)
{
    QSettings().setValue(QStringLiteral("analytics/stale_days"), 45);
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view.stale_days(), 45);
    EXPECT_FALSE(view.stale_presets()->current().isValid());  // 45 is no preset
    EXPECT_EQ(view.turnover_presets()->current(), QVariant(90));

    view.stale_presets()->segments()[3]->click();
    EXPECT_EQ(view.stale_presets()->current(), QVariant(180));
    EXPECT_EQ(QSettings().value(QStringLiteral("analytics/stale_days")).toInt(), 180);
    // Only the stale preset was clicked, yet the turnover value in use, the default 90, is stored
    // along with it.
    EXPECT_EQ(QSettings().value(QStringLiteral("analytics/turnover_days")).toInt(), 90);

    // A stored 45 was accepted above though no preset matches it; a negative number of days is
    // not. The second view also shows that the clicked 180 is read back from the settings.
    QSettings().setValue(QStringLiteral("analytics/turnover_days"), -7);  // unusable: the default
    AnalyticsView again(repos());
    EXPECT_EQ(again.turnover_days(), 90);
    EXPECT_EQ(again.stale_days(), 180);
}

TEST_F(AnalyticsViewTest, RestockTableChartAndTheSuggestionSheet)
{
    Partner supplier;
    supplier.name = QStringLiteral("供應 & <甲>");
    supplier.is_supplier = true;
    const qint64 supplier_id = *repos().partner.add(supplier).id;
    // Item i holds i pieces against a reorder point of 30, so the shortages run from 29 for R01
    // down to 10 for R20.
    for (int i = 1; i <= 20; ++i) {
        const qint64 id = add_item(QStringLiteral("R%1").arg(i, 2, 10, QChar('0')), 30, supplier_id);
        repos().txn.record_purchase(id, i, {.unit_cost = 10.0});
    }
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view.table(QStringLiteral("restock"))->model()->rowCount(), 20);
    const QList<Bar> &bars = view.chart(QStringLiteral("restock"))->bars();
    // The table lists all 20 items, but the chart keeps the 15 largest shortages: 30 - 1 = 29
    // first, 30 - 15 = 15 last.
    ASSERT_EQ(bars.size(), 15);
    EXPECT_EQ(bars.front().text, QStringLiteral("缺 29"));
    EXPECT_EQ(bars.back().text, QStringLiteral("缺 15"));

    // Cancelled: nothing written, nothing said.
    QString asked_name;
    set_purchase_pdf_dialog([&](QWidget *, const QString &title, const QString &name, const QString &filter) {
        asked_name = name;
        EXPECT_EQ(title, QStringLiteral("另存採購建議單"));
        EXPECT_EQ(filter, QStringLiteral("PDF 檔 (*.pdf)"));
        return QString();
    });
    // The proposed file name carries the date of the view's clock, so a fixed clock makes it
    // predictable.
    view.set_clock([] { return QDateTime(QDate(2026, 3, 5), QTime(10, 0)); });
    view.pdf_button()->click();
    EXPECT_EQ(asked_name, QStringLiteral("採購建議單-20260305.pdf"));
    EXPECT_TRUE(toasts(view).isEmpty());

    const QString file = path(QStringLiteral("sheets/out.pdf"));
    set_purchase_pdf_dialog([&](QWidget *, const QString &, const QString &, const QString &) { return file; });
    view.pdf_button()->click();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(toasts(view), QStringList {QStringLiteral("已產生採購建議單：") + file});

    // A failed write says so and never claims success.
    const QString blocked = path(QStringLiteral("sheets/out.pdf/inside.pdf"));
    // out.pdf now exists as a regular file, so no file can be created at a path below it and the
    // write has to fail.
    set_purchase_pdf_dialog([&](QWidget *, const QString &, const QString &, const QString &) { return blocked; });
    view.pdf_button()->click();
    // The success toast from the previous click is still there; the failure is the second one.
    ASSERT_EQ(toasts(view).size(), 2);
    EXPECT_TRUE(toasts(view).last().startsWith(QStringLiteral("採購建議單產生失敗：")));
}

// Stock of 4 at a reorder point of 4 is listed as a restock row with shortage 0, but leaves
// nothing to order. The button must therefore stop before it asks for a file name.
TEST_F(AnalyticsViewTest, ItemsAtTheirReorderPointGiveNoSheet)
{
    const qint64 id = add_item(QStringLiteral("AT"), 4);
    repos().txn.record_purchase(id, 4, {.unit_cost = 10.0});
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(column(view.table(QStringLiteral("restock")), 5), QStringList {"0"});
    EXPECT_EQ(view.chart(QStringLiteral("restock"))->bars().front().text, QStringLiteral("缺 0"));
    bool asked = false;
    set_purchase_pdf_dialog([&](QWidget *, const QString &, const QString &, const QString &) {
        asked = true;
        return QString();
    });
    view.pdf_button()->click();
    EXPECT_FALSE(asked);
    EXPECT_EQ(toasts(view), QStringList {"目前無需補貨料件。"});
}

TEST_F(AnalyticsViewTest, ProfitByMonthOrYearAndTheMarginRate)
{
    const qint64 id = add_item(QStringLiteral("P"));
    repos().txn.record_purchase(id, 100, {.unit_cost = 10.0});
    // One piece is sold in each of 20 months, from January 2024 to August 2025, at a cost of 10.
    for (int month = 0; month < 20; ++month) {
        const qint64 sale = *repos().txn.record_sale(id, 1).id;  // no price: cost only
        set_txn_at(sale, QDate(2024, 1, 15).addMonths(month).toString(Qt::ISODate) + QStringLiteral(" 10:00:00"));
    }
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view.table(QStringLiteral("profit"))->model()->rowCount(), 20);
    // The table keeps all 20 months while the chart is limited to 12 bars.
    EXPECT_EQ(view.chart(QStringLiteral("profit"))->bars().size(), 12);
    EXPECT_EQ(column(view.table(QStringLiteral("profit")), 0).value(0), QStringLiteral("2025-08"));
    EXPECT_EQ(view.margin_numbers()[0]->text(), QStringLiteral("$ 0"));
    // 20 sales at a cost of 10 each; the 80 pieces still in stock do not count.
    EXPECT_EQ(view.margin_numbers()[1]->text(), QStringLiteral("$ 200"));
    EXPECT_EQ(view.margin_numbers()[3]->text(), QStringLiteral("—"));  // no revenue

    // Switching the period starts another load, hence the second wait. By year, 8 sales in 2025
    // give -80 and 12 in 2024 give -120, as there is no revenue.
    view.profit_period()->setCurrentIndex(1);
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(column(view.table(QStringLiteral("profit")), 0), (QStringList {"2025", "2024"}));
    EXPECT_EQ(column(view.table(QStringLiteral("profit")), 3), (QStringList {"$ -80", "$ -120"}));
}

TEST_F(AnalyticsViewTest, NeverSoldItemIsStaleFromItsCreation)
{
    const qint64 id = add_item(QStringLiteral("OLD"));
    repos().txn.record_purchase(id, 3, {.unit_cost = 5.0});
    // Backdates the creation, which stands in for the last sale of an item that never had one.
    SQLite::Statement(db(), "UPDATE items SET created_at = '2026-01-10 09:00:00'").exec();
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    view.set_clock([] { return QDateTime(QDate(2026, 4, 20), QTime(12, 0)); });
    // The new clock takes effect with the next load. From 10 January to 20 April 2026 is 21 + 28 +
    // 31 + 20 = 100 days, and 3 pieces at 5 tie up 15.
    view.reload();
    ASSERT_TRUE(wait_for_async());
    QAbstractItemModel *stale = view.table(QStringLiteral("stale"))->model();
    ASSERT_EQ(stale->rowCount(), 1);
    EXPECT_EQ(stale->index(0, 3).data().toString(), QStringLiteral("2026-01-10"));
    EXPECT_EQ(stale->index(0, 4).data().toString(), QStringLiteral("100 天"));
    EXPECT_EQ(stale->index(0, 5).data().toString(), QStringLiteral("$ 15"));
    EXPECT_EQ(stale->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
}

TEST_F(AnalyticsViewTest, LoadsOnceOnTheFirstShowAndAgainOnlyAfterAChange)
{
    const qint64 id = add_item(QStringLiteral("A"));
    repos().txn.record_purchase(id, 3, {.unit_cost = 5.0});
    // Atomic because the figures are read on a worker thread while the test thread checks the
    // count.
    std::atomic_int reads {0};
    AnalyticsView view(repos());
    view.set_figures_read([&](Repositories &reader, const AnalyticsInputs &inputs) {
        ++reads;
        return read_analytics_figures(reader, inputs);
    });
    EXPECT_FALSE(view.loading());  // built, not yet shown: nothing read
    view.show();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(reads.load(), 1);
    EXPECT_EQ(view.overview_numbers()[1]->text(), QStringLiteral("3"));

    view.hide();
    view.show();  // nothing changed
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(reads.load(), 1);

    view.hide();
    repos().txn.record_purchase(id, 2, {.unit_cost = 5.0});
    // Called while the view is hidden. The refresh and the show that follows must cost one read
    // between them, not two, and bring the stock to 3 + 2 = 5.
    view.refresh_data();
    view.show();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(reads.load(), 2);
    EXPECT_EQ(view.overview_numbers()[1]->text(), QStringLiteral("5"));
}

TEST_F(AnalyticsViewTest, AnOlderLoadFinishingLastIsDroppedAndAClosedScreenGetsNothing)
{
    const qint64 id = add_item(QStringLiteral("A"));
    repos().txn.record_purchase(id, 3, {.unit_cost = 5.0});
    std::binary_semaphore first_may_finish {0};
    std::atomic_int reads {0};
    auto view = std::make_unique<AnalyticsView>(repos());
    view->set_figures_read([&](Repositories &reader, const AnalyticsInputs &inputs) {
        // The figures are taken before the first load blocks, so it really holds the old stock of
        // 3 when it finishes last. Later loads see a count above 0 and pass straight through.
        AnalyticsFigures figures = read_analytics_figures(reader, inputs);
        if (reads.fetch_add(1) == 0)
            first_may_finish.acquire();
        return figures;
    });
    view->reload();
    // Once the count is 1 the first read is done, so the purchase below cannot slip into it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() == 1; }));
    EXPECT_EQ(view->overview_numbers()[1]->text(), QStringLiteral("—"));  // placeholders until the data arrives

    repos().txn.record_purchase(id, 4, {.unit_cost = 5.0});
    view->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->overview_numbers()[1]->text() == QStringLiteral("7"); }));
    // Now the outdated result arrives after the newer one; the label must stay at 3 + 4 = 7.
    first_may_finish.release();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view->overview_numbers()[1]->text(), QStringLiteral("7"));

    // Closed while its load runs: the result goes nowhere.
    view->set_figures_read([&](Repositories &reader, const AnalyticsInputs &inputs) {
        // The first load used up the earlier release, so the semaphore is back at 0 and this load
        // blocks too.
        first_may_finish.acquire();
        return read_analytics_figures(reader, inputs);
    });
    view->reload();
    // The view is destroyed before the load can finish. The wait at the end also keeps the
    // semaphore, captured by reference, alive until the worker is done with it.
    view.reset();
    first_may_finish.release();
    EXPECT_TRUE(wait_for_async());
}

TEST_F(AnalyticsViewTest, APresetClickedDuringALoadKeepsItsOwnCard)
{
    const qint64 id = add_item(QStringLiteral("OLD"));
    repos().txn.record_purchase(id, 3, {.unit_cost = 5.0});
    // An age of 100 days lies between the presets 90 and 180, so the choice of preset alone
    // decides whether the item is stale.
    SQLite::Statement(db(), "UPDATE items SET created_at = datetime('now', 'localtime', '-100 days')").exec();
    AnalyticsView view(repos());
    view.reload();
    ASSERT_TRUE(wait_for_async());
    ASSERT_EQ(view.table(QStringLiteral("stale"))->model()->rowCount(), 1);  // 90 days: stale

    std::binary_semaphore may_finish {0};
    view.set_figures_read([&](Repositories &reader, const AnalyticsInputs &inputs) {
        AnalyticsFigures figures = read_analytics_figures(reader, inputs);
        // Holds the full load after its read, so its result arrives later than that of the preset
        // click.
        may_finish.acquire();
        return figures;
    });
    view.reload();
    view.stale_presets()->segments()[3]->click();  // 180 days: not stale
    // The row disappears while the full load is still held, so the preset has to refresh its card
    // without waiting for that load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.table(QStringLiteral("stale"))->model()->rowCount() == 0; }));
    may_finish.release();
    ASSERT_TRUE(wait_for_async());
    // The held load was started with 90 days selected; its stale row must not come back over the
    // newer choice, while the overview still shows the 3 pieces.
    EXPECT_EQ(view.table(QStringLiteral("stale"))->model()->rowCount(), 0);
    EXPECT_EQ(view.overview_numbers()[1]->text(), QStringLiteral("3"));
}

}  // namespace
}  // namespace tolvane::test
