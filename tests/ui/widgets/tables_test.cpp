/*
 * Exercises the table helpers: CSV export, reading a model's texts, a view that draws its own grid
 * lines, the hint for an empty list, and compact or read-only tables. The export tests swap the
 * file and warning dialogs for functions that return a prepared path and record what was asked, so
 * an export runs from rows to file and toast without a user. The other tests build small models or
 * tables and read back texts, pixels, visibility or sizes.
 */
#include "ui/widgets/tables.h"

#include "support/test_env.h"
#include "ui/kit/theme.h"
#include "ui/widgets/column_fit.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace tolvane {
namespace {

// Reads raw bytes with no newline translation, so "\r\n" and the byte order mark can be compared
// exactly. A file that cannot be opened gives the same empty result as an empty file.
QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList toast_texts(QWidget *window)
{
    // Searches at every depth below the window, so it finds a toast whichever widget it is
    // attached to.
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>(QStringLiteral("toast")))
        texts.append(label->text());
    return texts;
}

// Answers the export's dialogs instead of a user.
class CsvExportTest : public test::DataDirTest {
protected:
    void SetUp() override
    {
        test::DataDirTest::SetUp();
        // Setting the dialogs returns the earlier ones, which TearDown puts back. The lambdas
        // capture this fixture, so they must not stay installed after it is destroyed.
        previous = set_csv_export_dialogs({
            .ask_path =
                [this](QWidget *, const QString &title, const QString &default_name, const QString &filter) {
                    asked.append({title, default_name, filter});
                    return answer;
                },
            .warn =
                [this](QWidget *, const QString &title, const QString &text) {
                    warnings.append({title, text});
                },
        });
        window.resize(600, 400);
    }
    void TearDown() override
    {
        set_csv_export_dialogs(previous);
        test::DataDirTest::TearDown();
    }

    CsvExportDialogs previous;
    // The path the file dialog returns. Left empty, it stands for a user who cancels.
    QString answer;
    QList<QStringList> asked;
    QList<QStringList> warnings;
    QWidget window;
};

TEST_F(CsvExportTest, WritesTheChosenFileAndAnnouncesTheCount)
{
    answer = local_app_data() + "/清單.csv";
    save_rows_to_csv(&window, {"品名", "備註"}, {{"螢幕, 原廠", "說 \"好\""}, {"電池", QString()}}, "庫存清單.csv");

    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], (QStringList {"匯出 CSV", "庫存清單.csv", "CSV 檔 (*.csv)"}));
    // The file starts with the UTF-8 byte order mark and ends each line, the last one too, with
    // "\r\n". Only fields holding a comma or a quote are quoted here, and inner quotes are
    // doubled. The null text of the second row becomes an empty field.
    EXPECT_EQ(read_file(answer),
        QByteArray("\xEF\xBB\xBF"
                   "品名,備註\r\n"
                   "\"螢幕, 原廠\",\"說 \"\"好\"\"\"\r\n"
                   "電池,\r\n"));
    EXPECT_TRUE(warnings.isEmpty());
    // The toast names only the file, without its folder.
    EXPECT_EQ(toast_texts(&window), QStringList {"已匯出 2 筆到「清單.csv」"});
}

TEST_F(CsvExportTest, EmptyTableReportsZeroRows)
{
    answer = local_app_data() + "/empty.csv";
    save_rows_to_csv(&window, {"SKU"}, {}, "x.csv");
    // With no rows, the byte order mark and the header line are still written.
    EXPECT_EQ(read_file(answer),
        QByteArray("\xEF\xBB\xBF"
                   "SKU\r\n"));
    EXPECT_EQ(toast_texts(&window), QStringList {"已匯出 0 筆到「empty.csv」"});
}

TEST_F(CsvExportTest, CancellingWritesNothingAndSaysNothing)
{
    answer.clear();
    save_rows_to_csv(&window, {"a"}, {{"1"}}, "x.csv");
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_TRUE(toast_texts(&window).isEmpty());
    EXPECT_TRUE(QDir(local_app_data()).entryList(QDir::Files).isEmpty());
}

#ifdef Q_OS_LINUX
TEST_F(CsvExportTest, FolderThatCannotBeWrittenShowsTheErrorAndKeepsTheOldFile)
{
    const QString folder = local_app_data() + "/readonly";
    ASSERT_TRUE(QDir().mkpath(folder));
    answer = folder + "/list.csv";
    {
        QFile old(answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }
    // The folder can be listed and entered but takes no new entries. For an ordinary user list.csv
    // itself stays writable, so the expected failure depends on the export creating a new file
    // beside the old one instead of overwriting it in place.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Root passes every permission check: check files as an ordinary user.
    const bool root = geteuid() == 0;
    // setfsuid changes only the identity used for file access. The process stays root otherwise,
    // so it can switch back right after the export.
    if (root)
        setfsuid(65534);
    save_rows_to_csv(&window, {"a"}, {{"1"}}, "list.csv");
    if (root)
        setfsuid(0);
    // Entries can be deleted only from a writable folder, so the permission is given back for the
    // clean-up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0][0], "匯出失敗");
    EXPECT_TRUE(warnings[0][1].startsWith("無法寫入檔案：\n")) << warnings[0][1].toStdString();
    EXPECT_TRUE(warnings[0][1].contains("list.csv"));
    EXPECT_EQ(read_file(answer), QByteArray("earlier export"));
    EXPECT_TRUE(toast_texts(&window).isEmpty());
}
#endif

TEST(ModelTexts, HeadersOfAllColumnsAndDisplayTextsInProxyOrder)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"SKU", "數量", "備註"});
    model.appendRow({new QStandardItem("B-2"), new QStandardItem(), new QStandardItem("x")});
    model.appendRow({new QStandardItem("A-1"), new QStandardItem(), new QStandardItem("y")});
    // QStandardItem keeps edit and display data as one value, so these numbers come back as the
    // texts "12" and "3".
    model.setData(model.index(0, 1), 12);
    model.setData(model.index(1, 1), 3);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(0);
    EXPECT_EQ(model_header_texts(&proxy), (QStringList {"SKU", "數量", "備註"}));
    // Sorting by the first column puts "A-1" before "B-2", the reverse of the source order, so the
    // 3 comes before the 12.
    EXPECT_EQ(model_row_texts(&proxy), (QList<QStringList> {{"A-1", "3", "y"}, {"B-2", "12", "x"}}));
}

TEST(GridTableView, DrawsOnePixelLinesOnlyInsideTheContent)
{
    QStandardItemModel model(3, 2);
    GridTableView view;
    view.setModel(&model);
    view.verticalHeader()->hide();
    view.horizontalHeader()->hide();
    view.setFrameShape(QFrame::NoFrame);
    // The content is 200 pixels wide, which leaves an empty strip at the right and below where
    // stray lines would show.
    view.resize(300, 300);
    view.setColumnWidth(0, 100);
    view.setColumnWidth(1, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Qt's own grid is off, so the lines found below are painted by the view itself.
    EXPECT_FALSE(view.showGrid());

    const QImage image = view.viewport()->grab().toImage();
    const QColor border(active_palette().border);
    const int row_height = view.rowHeight(0);
    EXPECT_EQ(image.pixelColor(50, row_height - 1), border);  // under the first row
    // Column 0 covers x = 0 to 99, so its line sits on its own last pixel. The same spot in the
    // last column, x = 199, must stay free.
    EXPECT_EQ(image.pixelColor(99, row_height + 2), border);  // right of the first column
    EXPECT_NE(image.pixelColor(50, row_height), border);  // exactly one pixel thick
    EXPECT_NE(image.pixelColor(50, 3 * row_height - 1), border);  // nothing under the last row
    EXPECT_NE(image.pixelColor(199, 5), border);  // nor right of the last column
    EXPECT_NE(image.pixelColor(99, 3 * row_height + 5), border);  // nor below the content
}

TEST(EmptyState, HintOnlyWhileTheModelHoldsNoRow)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    QStandardItemModel model(0, 1);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    auto *view = new QTableView;
    view->setModel(&proxy);
    QLabel *hint = empty_state_label(QString());
    layout->addWidget(view, 1);
    layout->addWidget(hint, 1);
    EXPECT_EQ(hint->objectName(), "emptyHint");

    // The binding takes the source model and not the proxy, so a filter that matches nothing does
    // not bring up the hint. It also sets the text and the visibility at once, before any row
    // changes.
    bind_empty_state(view, &model, hint, "尚無資料");
    EXPECT_EQ(hint->text(), "尚無資料");
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(view->isHidden());

    model.appendRow(new QStandardItem("a"));
    EXPECT_TRUE(hint->isHidden());
    EXPECT_FALSE(view->isHidden());

    proxy.setFilterFixedString("nothing matches");  // the proxy is empty, the model is not
    EXPECT_TRUE(hint->isHidden());
    EXPECT_FALSE(view->isHidden());

    model.removeRow(0);
    EXPECT_FALSE(hint->isHidden());
    model.appendRow(new QStandardItem("b"));
    // clear() announces a model reset instead of a row removal, so the binding has to follow both.
    model.clear();  // a reset
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(view->isHidden());
}

TEST(CompactTables, HeightFollowsTheRowsUpToTheMaximum)
{
    QTableWidget table(0, 2);
    configure_compact_table(&table);
    // The expected heights are built from the table's own measures: header, rows and the frame at
    // top and bottom. No fixed pixel count depends on the font or style.
    const int header = table.horizontalHeader()->sizeHint().height();
    const int row = table.verticalHeader()->defaultSectionSize();
    const int frame = 2 * table.frameWidth();
    EXPECT_EQ(table.height(), header + row + frame);  // empty keeps room for one row
    EXPECT_EQ(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table.selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_FALSE(table.verticalHeader()->isVisible());

    table.setRowCount(20);
    fit_compact_table_height(&table);
    // 20 rows stop at the default maximum of 8; the rest are scrolled.
    EXPECT_EQ(table.height(), header + 8 * row + frame);

    QTableWidget picked(3, 2);
    configure_compact_table(&picked, {.max_visible_rows = 2, .selectable = true, .resizable = true});
    // The table had its 3 rows before it was configured, so the height is already right without a
    // separate fit call. It stops at the 2 rows allowed.
    EXPECT_EQ(picked.height(), header + 2 * row + frame);
    EXPECT_EQ(picked.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(picked.selectionMode(), QAbstractItemView::SingleSelection);
    // The resizable option is recognised by the column fitter that it attaches as a child of the
    // table.
    EXPECT_NE(picked.findChild<FitWidthColumns *>(), nullptr);
}

TEST(ReadonlyTables, CentredCellsWithoutEditingOrSelection)
{
    std::unique_ptr<QTableWidget> table(make_readonly_table({"日期", "品名"}));
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "品名");
    EXPECT_EQ(table->minimumHeight(), 150);
    EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::NoSelection);

    // The row is created before set_table_row fills it, as a new table has none.
    table->setRowCount(1);
    set_table_row(table.get(), 0, {"2024-05-01", "電池"});
    EXPECT_EQ(table->item(0, 1)->text(), "電池");
    EXPECT_EQ(table->item(0, 0)->textAlignment(), Qt::AlignCenter);
}

}  // namespace
}  // namespace tolvane
