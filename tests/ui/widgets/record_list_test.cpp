/*
 * Builds record list panels over small structs and checks what a user would see: row texts, sort
 * order, filters, the empty hint, the toolbar and the CSV export. Records go in through set_rows()
 * and the tests read them back through the panel's proxy, which applies the status filter, the
 * search and the sort. Row numbers therefore differ between proxy and model, and record_at()
 * expects the model's. Columns are addressed by position, so the order in contact_columns() has to
 * agree with the indexes in the options and the tests.
 */
#include "ui/widgets/record_list.h"

#include "services/money.h"
#include "support/test_env.h"
#include "ui/kit/delegates.h"
#include "ui/kit/labels.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

struct Contact {
    QString name;
    std::optional<QString> phone;
    bool is_active = true;
};

std::vector<RecordColumn<Contact>> contact_columns()
{
    // The position counts: 0 is the name, 1 the status that status_column points at, and 2 the
    // phone that the export test hides.
    return {
        {"name", "名稱",
            [](const Contact &c) {
                return c.name;
            }},
        {"status", "狀態",
            [](const Contact &c) {
                return c.is_active ? QStringLiteral("啟用") : QStringLiteral("停用");
            }},
        {"phone", "電話",
            [](const Contact &c) {
                return text_or_dash(c.phone);
            }},
    };
}

RecordListOptions contact_options()
{
    // The panel starts on the second filter, active records only, so tests that need inactive ones
    // switch to index 0 first. A filter without a value lets every record through.
    return {
        .settings_key = "partner_v1",
        .search_placeholder = "篩選",
        .new_button_text = "新增往來對象",
        .empty_text = "尚無往來對象",
        .export_filename = "往來對象清單.csv",
        .count_unit = "筆往來對象",
        .status_column = 1,
        .status_filters = {{"全部狀態", std::nullopt}, {"啟用", QList<bool> {true}}, {"停用", QList<bool> {false}}},
        .initial_status_index = 1,
    };
}

class RecordListTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        test::DataDirTest::SetUp();
        // Built after the base set-up because the panel picks up its stored settings while it is
        // constructed.
        panel = std::make_unique<RecordListPanel<Contact>>(contact_columns(), contact_options());
        panel->resize(800, 600);
    }

    void search(const QString &text)
    {
        // The spy has to exist before the text is set, or a signal sent at once would be missed.
        // The wait allows for a delayed signal. Pass a text that differs from the current one,
        // since QLineEdit reports no change for an equal text.
        QSignalSpy spy(panel->search_bar(), &SearchBar::text_changed);
        panel->search_bar()->line_edit()->setText(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() > 0; }, 2000));
    }

    std::unique_ptr<RecordListPanel<Contact>> panel;
};

TEST(TextOrDash, AbsentOrEmptyIsADash)
{
    EXPECT_EQ(text_or_dash(std::optional<QString>()), "—");
    EXPECT_EQ(text_or_dash(std::optional<QString>("")), "—");
    EXPECT_EQ(text_or_dash(QString()), "—");
    EXPECT_EQ(text_or_dash(std::optional<QString>("0912")), "0912");
}

TEST(RecordTableModel, AnswersTextsCentringAndToneOfTheStatusColumnOnly)
{
    RecordTableModel<Contact> model(contact_columns(), 1);
    model.set_rows({{"甲", "0912", true}, {"乙", std::nullopt, false}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    // A table has no child rows, so a valid parent must give 0; otherwise views would treat the
    // cells as tree nodes.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    EXPECT_EQ(model.index(1, 2).data().toString(), "—");
    // The tone follows is_active: the first contact is active and the second is not. Other columns
    // must answer with an invalid value.
    EXPECT_EQ(model.index(0, 1).data(PILL_TONE_ROLE).toString(), "success");
    EXPECT_EQ(model.index(1, 1).data(PILL_TONE_ROLE).toString(), "neutral");
    EXPECT_FALSE(model.index(0, 0).data(PILL_TONE_ROLE).isValid());
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toString(), "甲") << "no sort value: sorts by the shown text";
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "電話");
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_EQ(model.record_at(1).name, "乙");
}

struct Part {
    QString name;
    int quantity = 0;
    std::optional<double> price;
    bool is_active = true;
};

// What the panel's table shows in one column, top to bottom.
QStringList column_shown(const QAbstractItemModel &model, int column)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, column).data().toString();
    return shown;
}

TEST(RecordListSort, NumbersAndMoneySortByValueTextColumnsByText)
{
    // The first two columns show the same number, but only the second supplies a sort value, so
    // any difference in their order comes from that value alone.
    std::vector<RecordColumn<Part>> columns {
        {"bin", "儲位",
            [](const Part &p) {
                return QString::number(p.quantity);
            }},
        {"quantity", "數量", [](const Part &p) { return QString::number(p.quantity); },
            [](const Part &p) {
                return QVariant(p.quantity);
            }},
        {"price", "售價", [](const Part &p) { return p.price ? format_amount(*p.price) : PLACEHOLDER_DASH; },
            [](const Part &p) {
                return p.price ? QVariant(*p.price) : QVariant();
            }},
    };
    RecordListPanel<Part> panel(std::move(columns), {.settings_key = "sort_probe_v1"});
    panel.set_rows({
        {"螢幕", 10, 1500.0},
        {"電池", 9, 980.0},
        {"排線", -2, std::nullopt},
        {"背蓋", 100, 12000.0},
    });
    QSortFilterProxyModel &proxy = *panel.proxy();

    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList shown;
    };
    // Prices show why the value matters: as text "$ 1,500" and "$ 12,000" would both come before
    // "$ 980". The absent price has a null value and goes last in ascending order.
    const Case cases[] = {
        {1, Qt::AscendingOrder, {"-2", "9", "10", "100"}},
        {1, Qt::DescendingOrder, {"100", "10", "9", "-2"}},
        {2, Qt::AscendingOrder, {"$ 980", "$ 1,500", "$ 12,000", PLACEHOLDER_DASH}},
        // Without a sort value the shown text decides: "10" before "9".
        {0, Qt::AscendingOrder, {"-2", "10", "100", "9"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        proxy.sort(c.column, c.order);
        EXPECT_EQ(column_shown(proxy, c.column), c.shown);
    }
    // The same quantity is answered as a string by the column without a sort value and as a number
    // by the one with it.
    EXPECT_EQ(panel.model()->index(0, 0).data(Qt::EditRole), QVariant("10")) << "text columns answer their text";
    EXPECT_EQ(panel.model()->index(0, 1).data(Qt::EditRole), QVariant(10));
}

TEST_F(RecordListTest, EmptyHintOnlyWithoutAnyRecord)
{
    panel->set_rows({});
    // The panel is never shown in this test, so isVisible() would be false for every child;
    // isHidden() tells which ones were hidden explicitly.
    EXPECT_FALSE(panel->empty_hint()->isHidden());
    EXPECT_TRUE(panel->table()->isHidden());
    EXPECT_EQ(panel->empty_hint()->text(), "尚無往來對象");

    // Active only, with every record inactive: an empty table, not the hint.
    panel->set_rows({{"甲", std::nullopt, false}, {"乙", std::nullopt, false}});
    EXPECT_TRUE(panel->empty_hint()->isHidden());
    EXPECT_FALSE(panel->table()->isHidden());
    EXPECT_FALSE(panel->table()->horizontalHeader()->isHidden());
    EXPECT_EQ(panel->proxy()->rowCount(), 0);
    EXPECT_EQ(panel->pager()->label_text(), "共 0 筆往來對象");

    // Both records are already in the model, so changing the filter alone brings them back without
    // another set_rows().
    panel->status_combo()->setCurrentIndex(2);  // inactive: no new query needed
    EXPECT_EQ(panel->proxy()->rowCount(), 2);
    panel->status_combo()->setCurrentIndex(0);
    EXPECT_EQ(panel->proxy()->rowCount(), 2);
}

TEST_F(RecordListTest, SearchIgnoresCaseAndSurroundingSpaces)
{
    // Lets the inactive "alina" through, which the second search needs for its count of 2.
    panel->status_combo()->setCurrentIndex(0);
    panel->set_rows({{"Alice", "0912", true}, {"Bob", std::nullopt, true}, {"alina", "0933", false}});
    search("   ");
    EXPECT_EQ(panel->proxy()->rowCount(), 3);
    // Trimmed and compared without case, this matches "Alice" and "alina".
    search(" ALI ");
    EXPECT_EQ(panel->proxy()->rowCount(), 2);
    search("0933");  // any column's shown text
    EXPECT_EQ(panel->proxy()->rowCount(), 1);
    search("a*");  // a plain substring, no wildcards
    EXPECT_EQ(panel->proxy()->rowCount(), 0);
}

TEST_F(RecordListTest, DoubleClickAfterSortingReportsTheRecordShown)
{
    panel->status_combo()->setCurrentIndex(0);
    panel->set_rows({{"b", std::nullopt, true}, {"c", std::nullopt, true}, {"a", std::nullopt, true}});
    panel->show();
    // The cell rectangle and the mouse events below need a laid out, exposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->table()->sortByColumn(0, Qt::AscendingOrder);

    QSignalSpy spy(panel.get(), &RecordListPanelBase::record_activated);
    const QRect cell = panel->table()->visualRect(panel->proxy()->index(0, 0));
    QTest::mouseClick(panel->table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(panel->table()->viewport(), Qt::LeftButton, {}, cell.center());
    // The single click before the double click must not activate anything, so one signal is
    // expected in total.
    ASSERT_EQ(spy.count(), 1);
    // "a" is shown first but was loaded third. The signal must carry model row 2; passing on the
    // shown row 0 would yield "b".
    EXPECT_EQ(panel->record_at(spy.at(0).at(0).toInt()).name, "a");
}

TEST_F(RecordListTest, ToolbarKeepsTheNewButtonAtTheRightEnd)
{
    auto *first = new QPushButton("first");
    auto *second = new QPushButton("second");
    panel->add_toolbar_button(first);
    panel->add_toolbar_button(second);
    // The toolbar has to remain the first item of the panel's layout for this lookup to work.
    auto *toolbar = qobject_cast<QHBoxLayout *>(panel->layout()->itemAt(0)->layout());
    ASSERT_NE(toolbar, nullptr);
    // Spacers would appear as null entries, so the comparison also fixes that the toolbar holds
    // nothing but these widgets.
    QList<QWidget *> order;
    for (int i = 0; i < toolbar->count(); ++i)
        order.append(toolbar->itemAt(i)->widget());
    EXPECT_EQ(
        order, (QList<QWidget *> {panel->search_bar(), panel->status_combo(), first, second, panel->new_button()}));

    QSignalSpy spy(panel.get(), &RecordListPanelBase::new_requested);
    panel->new_button()->click();
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(RecordListTest, ExportHoldsEveryFilteredRowOnAllPagesAndHiddenColumns)
{
    // The fixture's panel has already read its settings, so these take effect only in the panel
    // rebuilt below.
    QSettings().setValue("partner_v1/rows_per_page", 25);
    QSettings().setValue("partner_v1/hidden_columns", "phone");
    panel = std::make_unique<RecordListPanel<Contact>>(contact_columns(), contact_options());
    std::vector<Contact> contacts;
    // Only the first 30 of 500 are active and pass the initial filter, which makes two pages of
    // 25. Names are padded to three digits so that text order equals number order; the phone is
    // not padded, so contact 0 has "090".
    for (int i = 0; i < 500; ++i)
        contacts.push_back({QStringLiteral("客戶%1").arg(i, 3, 10, QChar('0')), "09" + QString::number(i), i < 30});
    panel->set_rows(contacts);
    // The proxy counts the rows of both pages: paging limits what the table shows, not what the
    // proxy holds.
    ASSERT_EQ(panel->proxy()->rowCount(), 30);
    ASSERT_TRUE(panel->table()->isColumnHidden(2));
    EXPECT_EQ(panel->pager()->label_text(), "第 1/2 頁（共 30 筆往來對象）");

    const QString path = local_app_data() + "/partners.csv";
    QString proposed;
    // The replacement answers with a fixed path, so no file dialog blocks the click. It captures
    // locals by reference and is global, hence the restore right after the export.
    const CsvExportDialogs previous
        = set_csv_export_dialogs({.ask_path =
                                      [&](QWidget *, const QString &, const QString &name, const QString &) {
                                          proposed = name;
                                          return path;
                                      },
            .warn = {}});
    panel->export_button()->click();
    set_csv_export_dialogs(previous);

    EXPECT_EQ(proposed, "往來對象清單.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 32);  // header, 30 rows, nothing after the last CR LF
    // The file opens with a UTF-8 byte order mark. The phone column is exported although the table
    // hides it.
    EXPECT_EQ(lines[0], "\xEF\xBB\xBF名稱,狀態,電話\r");
    // In the list's sort order (by name, descending, until a header is clicked).
    EXPECT_EQ(lines[1], "客戶029,啟用,0929\r");
    EXPECT_EQ(lines[30], "客戶000,啟用,090\r");
    EXPECT_EQ(lines[31], "");
}

}  // namespace
}  // namespace tolvane
