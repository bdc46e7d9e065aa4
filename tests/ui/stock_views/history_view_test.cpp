/*
 * Checks the history screen from date ranges and load limits to the displayed columns, filters and
 * customer statement. The view takes its current date from a function, so the tests fix it and can
 * name exact range bounds. Rows load on a worker, which means a change that triggers a reload has
 * to be followed by wait_for_async() before the model is read. The loaded rows then pass through a
 * proxy that sorts and filters them without another load. The last test covers the number and file
 * name formatting on its own.
 */
#include "ui/stock_views/history_view.h"

#include "ui/kit/async.h"
#include "ui/kit/delegates.h"
#include "ui/screen_fixture.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/tables.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace tolvane::test {
namespace {

// Handed to the view as its clock, so the ranges do not depend on the day the tests run.
const QDate TODAY(2026, 3, 10);

class HistoryViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        _item = add_item(QStringLiteral("H-1"), QStringLiteral("電池"));
    }

    // count ledger rows at one time, in one transaction.
    void ledger_rows(int count, const char *txn_at, const char *type = "adjust", int quantity = 1,
        std::optional<qint64> customer = std::nullopt, std::optional<double> sell_price = std::nullopt)
    {
        // Without an enclosing transaction SQLite commits each insert separately, which is slow
        // for the 5001 rows of the cap test. If an insert throws, leaving the scope without
        // commit() rolls the batch back.
        SQLite::Transaction transaction(db());
        // Writes the table directly so a test can pick the time, sign and price of a row. Sales
        // therefore need a negative quantity from the caller.
        SQLite::Statement insert(db(),
            "INSERT INTO inventory_transactions (item_id, txn_type, quantity, txn_at, customer_id, unit_sell_price)"
            " VALUES (?, ?, ?, ?, ?, ?)");
        for (int n = 0; n < count; ++n) {
            // SQLite refuses new bindings on a statement that has run until it is reset. A reset
            // does not clear old bindings, so the optional columns are bound to null explicitly
            // below.
            insert.reset();
            insert.bind(1, static_cast<int64_t>(_item));
            insert.bind(2, type);
            insert.bind(3, quantity);
            insert.bind(4, txn_at);
            if (customer)
                insert.bind(5, static_cast<int64_t>(*customer));
            else
                insert.bind(5);
            if (sell_price)
                insert.bind(6, *sell_price);
            else
                insert.bind(6);
            insert.exec();
        }
        transaction.commit();
    }

    // Returns only after the first load, so callers can read the model at once.
    HistoryView *view()
    {
        HistoryView *history = place(new HistoryView(repos(), [] { return TODAY; }));
        wait_for_async();  // the rows load on a worker
        return history;
    }

    // Waits after the change because the new range may start a load. An unknown key makes
    // findData() return -1, which clears the selection.
    static void choose(QComboBox *combo, const QVariant &data)
    {
        combo->setCurrentIndex(combo->findData(data));
        wait_for_async();
    }

    // Reads the display text in the order of the model passed in, so a proxy gives its sorted and
    // filtered rows.
    static QStringList column(const QAbstractItemModel *model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }

    qint64 _item = 0;
};

TEST_F(HistoryViewTest, NoRowsHintWaitsForTheFirstLoad)
{
    // Built here without view(), which would wait for the load and miss the moment this test is
    // about.
    HistoryView *history = place(new HistoryView(repos(), [] { return TODAY; }));
    EXPECT_FALSE(history->empty_hint()->isVisible()) << "the rows are still on their way";
    EXPECT_TRUE(history->table()->isVisible());
    wait_for_async();
    EXPECT_TRUE(history->empty_hint()->isVisible());
}

TEST_F(HistoryViewTest, PresetsCountFromTodayAndCustomOnlyReloadsOnItsOwnDates)
{
    HistoryView *history = view();
    struct Case {
        const char *key;
        QDate start;
    };
    // The presets include today: 7d starts 6 days back, on 4 March, and 30d starts 29 days back,
    // on 9 February.
    const Case cases[] = {
        {"today", TODAY},
        {"7d", QDate(2026, 3, 4)},
        {"30d", QDate(2026, 2, 9)},
        {"month", QDate(2026, 3, 1)},
    };
    for (const Case &c : cases) {
        const auto dates = history->range_dates(QString::fromLatin1(c.key));
        ASSERT_TRUE(dates) << c.key;
        EXPECT_EQ(dates->first, c.start) << c.key;
        EXPECT_EQ(dates->second, TODAY) << c.key;
    }
    // This key has no date bounds, so the result is empty instead of a pair of dates.
    EXPECT_FALSE(history->range_dates(QStringLiteral("recent")));

    // Bounds are whole days: 00:00:00 of the start to 23:59:59 of the end.
    ledger_rows(1, "2026-03-03 23:59:59");
    ledger_rows(1, "2026-03-04 00:00:00");
    ledger_rows(1, "2026-03-10 23:59:59");
    choose(history->range_combo(), QStringLiteral("7d"));
    // The first row misses the start by one second, while the other two lie exactly within the day
    // bounds.
    EXPECT_EQ(history->model()->rowCount(), 2);

    // The load counter shows whether a query ran, which an unchanged row count alone could not
    // prove.
    const int loads = history->loads();
    history->start_edit()->setDate(QDate(2026, 1, 1));
    wait_for_async();
    EXPECT_EQ(history->loads(), loads);  // not the custom range: no reload

    choose(history->range_combo(), QStringLiteral("custom"));
    EXPECT_TRUE(history->custom_range()->isVisible());
    // The start date edited earlier now takes effect, and 1 January brings in the 3 March row as
    // well.
    EXPECT_EQ(history->model()->rowCount(), 3);
    history->start_edit()->setDate(QDate(2026, 3, 11));  // after the end: nothing
    wait_for_async();
    EXPECT_EQ(history->model()->rowCount(), 0);
    EXPECT_TRUE(history->empty_hint()->isVisible());
}

TEST_F(HistoryViewTest, TheCapWarningShowsFromFiveThousandRowsAndNeverForRecent)
{
    struct Case {
        int rows;
        int shown;
        bool warned;
    };
    // Exactly 5000 already warns, because a full load looks the same whether or not more rows
    // exist. With 5001 the list stops at 5000.
    const Case cases[] = {{4999, 4999, false}, {5000, 5000, true}, {5001, 5000, true}};
    for (const Case &c : cases) {
        // The cases share one database, so each has to clear the rows of the one before.
        SQLite::Statement(db(), "DELETE FROM inventory_transactions").exec();
        ledger_rows(c.rows, "2026-03-09 10:00:00");
        HistoryView *history = view();
        // A new view opens on the recent rows, which have their own smaller limit and show no
        // warning even though more rows exist.
        EXPECT_TRUE(history->count_label()->text().isEmpty());
        EXPECT_EQ(history->model()->rowCount(), HistoryView::RECENT_LIMIT);
        choose(history->range_combo(), QStringLiteral("30d"));
        EXPECT_EQ(history->model()->rowCount(), c.shown) << c.rows;
        EXPECT_EQ(history->capped(), c.warned) << c.rows;
        EXPECT_EQ(history->count_label()->text(),
            c.warned ? QStringLiteral("已達載入上限 5000 筆,可能未涵蓋全部 —— 請縮小日期範圍或加篩選") : QString())
            << c.rows;
    }
}

TEST_F(HistoryViewTest, RowsShowSignedQuantitiesPricesByTypeAndOnlyRoleNames)
{
    const qint64 supplier = *repos().partner.add({.name = QStringLiteral("大同行"), .is_supplier = true}).id;
    repos().txn.record_purchase(
        _item, 5, {.unit_cost = 120.0, .unit_sell_price = 150.0, .supplier_id = supplier, .operator_ = u"Amy"_qs});
    repos().txn.record_sale(_item, 2, {.customer_id = supplier});  // not a customer: no name
    repos().txn.record_scrap(_item, 1);

    HistoryView *history = view();
    TransactionFilterProxy *proxy = history->proxy();
    // Sorts by value, since as text -1 would come before -2. The row numbers used below depend on
    // it: 0 is the sale, 1 the scrap and 2 the purchase.
    proxy->sort(TransactionTableModel::QUANTITY, Qt::AscendingOrder);
    EXPECT_EQ(column(proxy, TransactionTableModel::QUANTITY), (QStringList {"-2", "-1", "+5"}));
    // The purchase shows its cost of 120, not the selling price of 150. The sale and the scrap
    // were recorded without a price and stay blank.
    EXPECT_EQ(column(proxy, TransactionTableModel::UNIT_PRICE), (QStringList {"", "", "$ 120"}));
    EXPECT_EQ(column(proxy, TransactionTableModel::CUSTOMER), (QStringList {"", "", ""}));
    EXPECT_EQ(column(proxy, TransactionTableModel::SUPPLIER), (QStringList {"", "", "大同行"}));
    EXPECT_EQ(proxy->index(2, TransactionTableModel::UNIT_PRICE).data(Qt::EditRole).toDouble(), 120.0);
    EXPECT_EQ(proxy->index(0, TransactionTableModel::UNIT_PRICE).data(Qt::EditRole).toDouble(), 0.0);
    EXPECT_EQ(proxy->index(1, TransactionTableModel::TYPE).data(PILL_TONE_ROLE).toString(), QStringLiteral("danger"));

    struct Filter {
        QString text;
        QString type;
        int rows;
    };
    // The search ignores case, so amy finds Amy. The item name matches all three rows and the type
    // then narrows them to one.
    const Filter filters[] = {
        {QStringLiteral("報廢"), {}, 1},
        {QStringLiteral("amy"), {}, 1},
        {QStringLiteral("電池"), QStringLiteral("sale"), 1},
        {QStringLiteral("無此字"), {}, 0},
    };
    for (const Filter &f : filters) {
        proxy->set_text(f.text);
        // Set for each case, because the proxy would otherwise keep the sale filter for the search
        // after it.
        proxy->set_txn_type(f.type);
        EXPECT_EQ(proxy->rowCount(), f.rows) << f.text.toStdString();
    }
    EXPECT_TRUE(history->table()->isVisible());  // a search matching nothing keeps the table
}

TEST_F(HistoryViewTest, ACustomerLoadsAllItsSalesAndItsStatementLines)
{
    // The slash and the outer spaces are there for the file name check, and deactivating the
    // customer shows that past customers can still be chosen.
    const qint64 customer = *repos().partner.add({.name = QStringLiteral(" 王/小明 "), .is_customer = true}).id;
    repos().partner.deactivate(customer);
    ledger_rows(1, "2020-01-01 09:00:00", "sale", -3, customer, 33.5);
    ledger_rows(1, "2020-01-02 09:00:00", "sale", -2, customer, 600000.0);
    ledger_rows(1, "2020-01-03 09:00:00", "sale", -1, customer);
    // The only row dated today, and it has no customer. It is what the list shows before a
    // customer is chosen and again after the choice is cleared.
    ledger_rows(1, "2026-03-10 09:00:00", "sale", -1);

    HistoryView *history = view();
    choose(history->range_combo(), QStringLiteral("today"));
    EXPECT_EQ(history->model()->rowCount(), 1);
    EXPECT_FALSE(history->statement_action()->isEnabled());
    EXPECT_TRUE(history->statement_rows().isEmpty());

    const int index = history->customer_combo()->findData(customer);
    ASSERT_GE(index, 0);
    EXPECT_EQ(history->customer_combo()->itemText(index), QStringLiteral(" 王/小明 （停用）"));
    history->customer_combo()->setCurrentIndex(index);
    wait_for_async();
    EXPECT_TRUE(history->statement_action()->isEnabled());
    EXPECT_EQ(history->model()->rowCount(), 3);  // the range is ignored
    // The outer spaces are trimmed and the slash becomes an underscore, while the combo box above
    // keeps the name as entered.
    EXPECT_EQ(history->statement_file_name(), QStringLiteral("王_小明_對帳清單.csv"));

    // Sorted by time first, so the expected lines have a fixed order.
    history->proxy()->sort(TransactionTableModel::TIME, Qt::AscendingOrder);
    // Sales are stored as negative quantities but appear positive here, and the amount is quantity
    // times price: 3 x 33.5 = 100.5. A missing price counts as 0, and large amounts keep plain
    // digits.
    const QList<QStringList> expected {
        {"2020-01-01 09:00:00", "電池", "3", "33.5", "100.5", ""},
        {"2020-01-02 09:00:00", "電池", "2", "600000", "1200000", ""},
        {"2020-01-03 09:00:00", "電池", "1", "0", "0", ""},
    };
    EXPECT_EQ(history->statement_rows(), expected);

    // The first entry selects no customer, so the today range applies again and the statement is
    // switched off.
    history->customer_combo()->setCurrentIndex(0);
    wait_for_async();
    EXPECT_FALSE(history->statement_action()->isEnabled());
    EXPECT_EQ(history->model()->rowCount(), 1);
}

TEST(HistoryFormats, PlainDecimalAndSafeFileNames)
{
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double and must not show its tail. 1e20 is too
    // large for a 64-bit integer, so it guards against converting through one.
    const std::pair<double, const char *> numbers[] = {
        {1234567.0, "1234567"},
        {12345.67, "12345.67"},
        {100.0, "100"},
        {0.1 + 0.2, "0.3"},
        {1e20, "100000000000000000000"},
        {0.004, "0"},
    };
    for (const auto &[value, text] : numbers)
        EXPECT_EQ(plain_decimal(value), QString::fromLatin1(text)) << text;
    // Each of the ten characters, the tab included, becomes one underscore, and the letters
    // between them stay.
    EXPECT_EQ(file_name_safe(QStringLiteral("a/b\\c:d*e?f\"g<h>i|j\tk")), QStringLiteral("a_b_c_d_e_f_g_h_i_j_k"));
}

}  // namespace
}  // namespace tolvane::test
