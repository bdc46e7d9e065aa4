/*
 * Checks the work order list against a repository: a test stores orders with add(), builds a
 * WorkOrderView over repos() and reads back what the view shows. Rows reach the view through an
 * asynchronous load, so wait_for_async() has to run after the view is built, or after something
 * makes it reload, before its models are read. Tests read proxy() where sorting and filtering
 * count and model() where a stored row's text does. Warranty results depend on the current day, so
 * tests about them fix it with set_clock() after the load. Dialogs are answered by callbacks, so
 * no test waits for a user.
 */
#include "ui/repairs/work_order_view.h"

#include "db/repository/repo_fixture.h"
#include "ui/kit/async.h"
#include "ui/kit/delegates.h"
#include "ui/kit/theme.h"
#include "ui/repairs/work_order_dialog.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

namespace tolvane::test {
namespace {

class WorkOrderViewTest : public RepoTest {
protected:
    // The defaults give an open order without warranty or customer, so a test names only what it
    // is about. The start date is passed as text, which lets a test store one that is not in ISO
    // form, such as 2026-6-1.
    WorkOrder add(const QString &no, WorkOrderStatus status = WorkOrderStatus::OPEN, int days = 0,
        std::optional<QString> start = std::nullopt, std::optional<qint64> customer = std::nullopt)
    {
        WorkOrder order;
        order.order_no = no;
        order.status = status;
        order.warranty_days = days;
        order.warranty_start = std::move(start);
        order.customer_id = customer;
        order.device = QStringLiteral("iPhone 12");
        return repos().work_order.add(order);
    }

    // The shown texts of one column, in proxy order.
    static QStringList column(const QAbstractItemModel *model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }

    // Sets the filter on the proxy itself, so a row count read right afterwards does not depend on
    // when the search bar passes its text on. The line edit gets the same text to keep both in
    // step.
    static void search(WorkOrderView &view, const QString &text)
    {
        view.proxy()->setFilterFixedString(text);
        view.search_bar()->line_edit()->setText(text);
    }
};

TEST_F(WorkOrderViewTest, EmptyListShowsTheHintAndAMissedSearchKeepsTheTable)
{
    WorkOrderView empty(repos());
    // Until the first load has answered, an empty list cannot be told from one still on its way,
    // so the hint has to stay hidden.
    EXPECT_TRUE(empty.empty_hint()->isHidden()) << "no empty hint before the first load";
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(empty.empty_hint()->isHidden());
    EXPECT_TRUE(empty.table()->isHidden());
    EXPECT_EQ(empty.empty_hint()->text(), QStringLiteral("尚無維修工單 —— 點右上角「新增工單」建立第一筆送修紀錄。"));

    add(QStringLiteral("RO-0001"));
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    EXPECT_TRUE(view.empty_hint()->isHidden());
    // One order is stored, so the proxy has no rows while the source model has one. The hint
    // speaks of an empty list, not of a search without matches, so here the table must stay
    // visible.
    view.proxy()->setFilterFixedString(QStringLiteral("nothing like this"));
    EXPECT_EQ(view.proxy()->rowCount(), 0);
    EXPECT_FALSE(view.table()->isHidden());
    EXPECT_EQ(view.table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("工單號"));
}

TEST_F(WorkOrderViewTest, StartsSortedByNumberDescendingWithStatusPills)
{
    // Padding to four digits turns 9 into RO-0009 and 10 into RO-0010, so text order equals number
    // order; unpadded, RO-9 would rank above RO-10. The two highest numbers get their own status,
    // so the first three rows in descending order read repairing, closed, open.
    for (int n = 1; n <= 10; ++n)
        add(QStringLiteral("RO-%1").arg(n, 4, 10, QChar(u'0')),
            n == 10 ? WorkOrderStatus::REPAIRING : (n == 9 ? WorkOrderStatus::CLOSED : WorkOrderStatus::OPEN));
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    const QStringList numbers = column(view.proxy(), WorkOrderTableModel::ORDER_NO);
    ASSERT_EQ(numbers.size(), 10);
    EXPECT_EQ(numbers.mid(0, 2), (QStringList {QStringLiteral("RO-0010"), QStringLiteral("RO-0009")}));
    EXPECT_EQ(column(view.proxy(), WorkOrderTableModel::STATUS).mid(0, 3),
        (QStringList {QStringLiteral("維修中"), QStringLiteral("結案"), QStringLiteral("待修")}));
    const auto tone = [&](int row) {
        return view.proxy()->index(row, WorkOrderTableModel::STATUS).data(PILL_TONE_ROLE).toString();
    };
    EXPECT_EQ(tone(0), QStringLiteral("accent"));
    EXPECT_EQ(tone(1), QStringLiteral("neutral"));
    EXPECT_EQ(tone(2), QStringLiteral("warning"));
    // A column without pills must answer the tone role with an invalid variant, not with an empty
    // tone. The dash on the next line stands for an order stored without a customer.
    EXPECT_FALSE(view.proxy()->index(0, WorkOrderTableModel::DEVICE).data(PILL_TONE_ROLE).isValid());
    EXPECT_EQ(view.proxy()->index(0, WorkOrderTableModel::CUSTOMER).data().toString(), QStringLiteral("—"));
    EXPECT_TRUE(view.table()->isColumnHidden(WorkOrderTableModel::UPDATED));
}

TEST_F(WorkOrderViewTest, WarrantyTextAndColourFollowToday)
{
    add(QStringLiteral("RO-0001"), WorkOrderStatus::CLOSED, 90, QStringLiteral("2026-06-01"));
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    QDate today;
    // The clock reads the local by reference, so each pass of the loop changes the day for the
    // same cell without a reload. This works only if text and colour are worked out when asked
    // for, not kept from the load.
    view.model()->set_clock([&] { return today; });
    const QModelIndex cell = view.model()->index(0, WorkOrderTableModel::WARRANTY);
    // 90 days from 1 June end on 30 August. 30 July leaves 31 days and is still plain, 31 July
    // leaves 30 and starts the warning, the end day itself still counts as covered, and 31 August
    // is expired. An empty colour means the foreground role must be unset.
    const struct {
        QDate day;
        const char *text;
        QString colour;
    } cases[] = {
        {QDate(2026, 7, 30), "2026-08-30（保固中）", QString()},
        {QDate(2026, 7, 31), "2026-08-30（即將到期）", active_palette().warning},
        {QDate(2026, 8, 30), "2026-08-30（即將到期）", active_palette().warning},
        {QDate(2026, 8, 31), "2026-08-30（已過保）", active_palette().danger},
    };
    for (const auto &c : cases) {
        today = c.day;
        EXPECT_EQ(cell.data().toString(), QString::fromUtf8(c.text)) << c.day.toString().toStdString();
        const QVariant colour = cell.data(Qt::ForegroundRole);
        if (c.colour.isEmpty())
            EXPECT_FALSE(colour.isValid());
        else
            EXPECT_EQ(colour.value<QColor>(), QColor(c.colour));
    }
}

TEST_F(WorkOrderViewTest, SortingComparesTheShownTexts)
{
    // The rows mix ends in different years with orders that have none: RO-3 ends on 2026-01-11 (10
    // days), RO-4 on 2027-02-05 (400 days), and RO-2 and RO-6 have no warranty.
    add(QStringLiteral("RO-1"), WorkOrderStatus::OPEN, 90, QStringLiteral("2026-06-01"));
    add(QStringLiteral("RO-2"));
    add(QStringLiteral("RO-3"), WorkOrderStatus::OPEN, 10, QStringLiteral("2026-01-01"));
    add(QStringLiteral("RO-4"), WorkOrderStatus::OPEN, 400, QStringLiteral("2026-01-01"));
    add(QStringLiteral("RO-5"), WorkOrderStatus::OPEN, 90, QStringLiteral("2026-6-1"));
    add(QStringLiteral("RO-6"), WorkOrderStatus::CLOSED);
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    view.model()->set_clock([] { return QDate(2026, 7, 31); });
    for (const int sorted_column : {int(WorkOrderTableModel::WARRANTY), int(WorkOrderTableModel::STATUS)}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            view.table()->sortByColumn(sorted_column, order);
            QStringList texts = column(view.proxy(), sorted_column);
            QStringList expected = texts;
            // Sorting a copy of the shown texts leaves it unchanged only if the proxy already had
            // them in that order. Equal texts look the same, so the order of ties cannot fail the
            // comparison.
            std::stable_sort(expected.begin(), expected.end(),
                [&](const QString &a, const QString &b) { return order == Qt::AscendingOrder ? a < b : b < a; });
            EXPECT_EQ(texts, expected) << sorted_column;
        }
    }
    // Digits come before the dash in Unicode, so ascending order starts with the earliest end date
    // and puts orders without a warranty last.
    view.table()->sortByColumn(WorkOrderTableModel::WARRANTY, Qt::AscendingOrder);
    EXPECT_EQ(column(view.proxy(), WorkOrderTableModel::WARRANTY).first(), QStringLiteral("2026-01-11（已過保）"));
    EXPECT_EQ(column(view.proxy(), WorkOrderTableModel::WARRANTY).last(), QStringLiteral("—"));
}

TEST_F(WorkOrderViewTest, QuickFiltersCombineStatusAndWarranty)
{
    add(QStringLiteral("RO-A"), WorkOrderStatus::CLOSED, 90, QStringLiteral("2026-06-01"));  // soon on 07-31
    add(QStringLiteral("RO-B"), WorkOrderStatus::OPEN, 90, QStringLiteral("2026-06-01"));  // soon, open
    add(QStringLiteral("RO-C"), WorkOrderStatus::CLOSED, 10, QStringLiteral("2026-01-01"));  // expired
    add(QStringLiteral("RO-D"), WorkOrderStatus::CLOSED, 0, QStringLiteral("2026-06-01"));  // no warranty
    add(QStringLiteral("RO-E"), WorkOrderStatus::REPAIRING, 90);  // no start: no warranty
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    // Must precede the combo changes, because the warranty filter judges rows by this day: RO-A
    // and RO-B have 30 days left, while RO-C ended on 11 January.
    view.model()->set_clock([] { return QDate(2026, 7, 31); });
    // Row 1 of the source model, not of the proxy. RO-D has a start date but zero days, which must
    // read as no warranty instead of one ending on its first day.
    const QModelIndex d = view.model()->index(1, WorkOrderTableModel::WARRANTY);
    EXPECT_EQ(view.model()->text(1, WorkOrderTableModel::ORDER_NO), QStringLiteral("RO-D"));
    EXPECT_EQ(d.data().toString(), QStringLiteral("—"));

    // The numbers are combo indexes, with 0 for no restriction, and a row must pass both filters.
    // {3, 1} keeps RO-A alone, since RO-B ends soon too but is open; {2, 2} is empty, since RO-E,
    // the one order under repair, has no start date.
    const struct {
        int status;
        int warranty;
        QStringList shown;
    } cases[] = {
        {0, 0, {"RO-E", "RO-D", "RO-C", "RO-B", "RO-A"}},
        {0, 1, {"RO-B", "RO-A"}},
        {0, 2, {"RO-C"}},
        {3, 1, {"RO-A"}},
        {3, 0, {"RO-D", "RO-C", "RO-A"}},
        {2, 0, {"RO-E"}},
        {2, 2, {}},
    };
    for (const auto &c : cases) {
        view.status_combo()->setCurrentIndex(c.status);
        view.warranty_combo()->setCurrentIndex(c.warranty);
        EXPECT_EQ(column(view.proxy(), WorkOrderTableModel::ORDER_NO), c.shown) << c.status << "/" << c.warranty;
    }
    EXPECT_EQ(view.status_combo()->itemText(3), QStringLiteral("結案"));
    EXPECT_EQ(view.warranty_combo()->itemText(1), QStringLiteral("即將到期"));
}

TEST_F(WorkOrderViewTest, SearchMatchesEveryShownText)
{
    Partner customer;
    customer.name = QStringLiteral("王小明");
    customer.is_customer = true;
    const qint64 customer_id = *repos().partner.add(customer).id;
    add(QStringLiteral("RO-0001"), WorkOrderStatus::REPAIRING, 90, QStringLiteral("2026-06-01"), customer_id);
    add(QStringLiteral("RO-0002"));
    repos().partner.deactivate(customer_id);  // retired customers keep their name in the list
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    view.model()->set_clock([] { return QDate(2026, 7, 1); });
    // add() sets no creation time, so the text to search for is taken from the loaded row.
    const QString created = view.model()->text(0, WorkOrderTableModel::CREATED).left(7);
    const struct {
        QString text;
        int rows;
    } cases[] = {
        {QStringLiteral("維修中"), 1},
        {QStringLiteral("2026-08"), 1},
        {QStringLiteral("保固中"), 1},
        {QStringLiteral("王小明"), 1},
        {QStringLiteral("ro-000"), 2},
        {QStringLiteral("iphone"), 2},
        {created, 2},
    };
    for (const auto &c : cases) {
        // The lower-case cases, ro-000 and iphone, find both rows only if matching ignores case.
        search(view, c.text);
        EXPECT_EQ(view.proxy()->rowCount(), c.rows) << c.text.toStdString();
    }
}

TEST_F(WorkOrderViewTest, CsvHoldsEveryColumnAndFilteredRow)
{
    add(QStringLiteral("RO-0001"), WorkOrderStatus::CLOSED);
    add(QStringLiteral("RO-0002"), WorkOrderStatus::OPEN);
    add(QStringLiteral("RO-0003"), WorkOrderStatus::CLOSED);
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    view.status_combo()->setCurrentIndex(3);
    view.pager()->page_size_combo()->setCurrentIndex(0);

    const QString path = local_app_data() + QStringLiteral("/orders.csv");
    QString proposed;
    // The path callback answers at once, so no file dialog opens and the export is over when
    // click() returns. The previous callbacks go back before the first ASSERT, which may leave the
    // test early and would otherwise keep callbacks that refer to dead locals.
    const CsvExportDialogs previous
        = set_csv_export_dialogs({.ask_path =
                                      [&](QWidget *, const QString &, const QString &name, const QString &) {
                                          proposed = name;
                                          return path;
                                      },
            .warn = {}});
    view.export_button()->click();
    set_csv_export_dialogs(previous);

    EXPECT_EQ(proposed, QStringLiteral("維修工單.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Four parts: the header, RO-0003, RO-0001 and the empty rest after the last line feed.
    // Splitting at the line feed leaves the carriage return on each line, hence the \r in the
    // expected header.
    ASSERT_EQ(lines.size(), 4);
    // The byte order mark comes once, before the first header. The last header belongs to the
    // update time, a column the table hides but the export still holds.
    EXPECT_EQ(lines[0],
        QByteArray("\xEF\xBB\xBF")
            + QStringLiteral("工單號,客戶,機型,故障描述,狀態,保固到期,建立時間,更新時間\r").toUtf8());
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("RO-0003,—,iPhone 12,—,結案,—,").toUtf8()))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("RO-0001,"));
}

TEST_F(WorkOrderViewTest, AcceptedDialogsReloadTheList)
{
    WorkOrderView view(repos());
    ASSERT_TRUE(wait_for_async());
    int runs = 0;
    // Stands in for running the dialog modally: it fills in the form, clicks save and hands back
    // the result the dialog ended with, from which the view decides whether to reload.
    view.set_dialog_runner([&](WorkOrderDialog &dialog) {
        ++runs;
        dialog.device_edit()->setText(QStringLiteral("Galaxy"));
        dialog.save_button()->click();
        return dialog.result();
    });
    view.new_button()->click();
    ASSERT_TRUE(wait_for_async());
    ASSERT_EQ(view.model()->rowCount(), 1);
    EXPECT_EQ(view.model()->text(0, WorkOrderTableModel::ORDER_NO), QStringLiteral("RO-0001"));

    // A double click opens the stored record, not only the shown columns.
    QString opened_device;
    view.set_dialog_runner([&](WorkOrderDialog &dialog) {
        ++runs;
        opened_device = dialog.device_edit()->text();
        dialog.save_button()->click();
        return dialog.result();
    });
    // Emits the signal with a proxy index, as a real double click would, so the view has to find
    // the order behind that row itself. Saving must update this order, so the list still has one
    // row.
    Q_EMIT view.table()->doubleClicked(view.proxy()->index(0, WorkOrderTableModel::STATUS));
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(opened_device, QStringLiteral("Galaxy"));
    EXPECT_EQ(view.model()->rowCount(), 1);

    // A cancelled dialog reloads nothing; refresh_data does.
    view.set_dialog_runner([](WorkOrderDialog &) { return int(QDialog::Rejected); });
    // Stored without the view's knowledge, so the row count tells whether a load took place: still
    // 1 after the cancelled dialog, 2 after refresh_data().
    add(QStringLiteral("RO-0100"));
    view.new_button()->click();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view.model()->rowCount(), 1);
    view.show();
    view.refresh_data();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(view.model()->rowCount(), 2);
}

}  // namespace
}  // namespace tolvane::test
