/*
 * Exercises the partner list and the profile page it opens, from rows in the database to the text
 * in the cells. List tests change the status and role combos and read the filtered rows back, or
 * export them to a CSV file. Profile tests insert sales and orders first, call show_partner, then
 * look up sections by object name inside the page body. The last test joins the two: a row opens
 * the profile, and going back, hiding the view or deleting the partner each lead to the list
 * again.
 */
#include "ui/partners/partner_view.h"

#include "ui/kit/theme.h"
#include "ui/partners/partner_dialog.h"
#include "ui/partners/partner_fixture.h"
#include "ui/partners/partner_profile_view.h"
#include "ui/screen_fixture.h"
#include "ui/widgets/record_list.h"
#include "ui/widgets/search_bar.h"
#include "ui/widgets/table_pager.h"
#include "ui/widgets/tables.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace tolvane::test {
namespace {

// Swaps the CSV export dialogs for the length of each test and gives the tests ways to read the
// list and the profile as plain values. The lookups go by object name, so renaming a section
// widget in the profile breaks them.
class PartnerViewTest : public PartnerScreenTest {
protected:
    void TearDown() override
    {
        // A test may have installed a lambda that captures its locals by reference. Those locals
        // are gone by now, so the saved dialogs go back before anything else can call it.
        set_csv_export_dialogs(_saved_dialogs);
        PartnerScreenTest::TearDown();
    }

    // Names of the rows the list shows (after the filters), in sort order.
    static QStringList listed(PartnerView &view)
    {
        QStringList names;
        // Reading the proxy rather than the source model is what makes the status filter count.
        const QAbstractItemModel *proxy = view.panel()->proxy();
        for (int row = 0; row < proxy->rowCount(); ++row)
            names << proxy->index(row, 0).data().toString();
        // Sorting makes the comparison independent of the table's own order. It goes by character
        // code, so the expected lists are written in that order too, not by pronunciation or
        // stroke count.
        names.sort();
        return names;
    }

    // Reports which of the four known sections the body holds. The result follows the order of the
    // literal list below, not the layout on the page.
    static QStringList section_names(PartnerProfileView &profile)
    {
        QStringList names;
        for (const char *name : {"customerSummary", "salesSection", "ordersSection", "purchasesSection"}) {
            if (profile.body()->findChild<QWidget *>(QString::fromLatin1(name)))
                names << QString::fromLatin1(name);
        }
        return names;
    }

    // Gives null both when the section is absent and when it holds no table, so callers assert on
    // the result before using it.
    static QTableWidget *table_in(PartnerProfileView &profile, const char *section)
    {
        QWidget *host = profile.body()->findChild<QWidget *>(QString::fromLatin1(section));
        return host ? host->findChild<QTableWidget *>() : nullptr;
    }

    // Runs while the fixture is constructed, before the test body: it installs an empty set of
    // dialogs and keeps the returned one for TearDown.
    CsvExportDialogs _saved_dialogs = set_csv_export_dialogs({});
};

TEST_F(PartnerViewTest, StatusFilterStartsOnActiveAndTheRoleComboReReads)
{
    partner(QStringLiteral("供應甲"), true, false);
    partner(QStringLiteral("客戶乙"), false, true);
    partner(QStringLiteral("兩者丙"), true, true);
    partner(QStringLiteral("停用丁"), true, false, false);

    PartnerView view(repos());
    // Index 0 shows every status, 1 the active partners and 2 the inactive ones.
    EXPECT_EQ(view.status_combo()->currentIndex(), 1);
    EXPECT_EQ(listed(view), (QStringList {"供應甲", "兩者丙", "客戶乙"}));

    view.status_combo()->setCurrentIndex(0);
    EXPECT_EQ(listed(view), (QStringList {"供應甲", "停用丁", "兩者丙", "客戶乙"}));
    view.status_combo()->setCurrentIndex(2);
    EXPECT_EQ(listed(view), (QStringList {"停用丁"}));

    // A partner added meanwhile shows because the role choice reads the database again.
    partner(QStringLiteral("供應戊"), true, false, false);
    view.role_combo()->setCurrentIndex(1);
    // The role choice reloads the rows but must leave the status filter alone, so the new inactive
    // supplier appears beside the old one.
    EXPECT_EQ(view.status_combo()->currentIndex(), 2);
    EXPECT_EQ(listed(view), (QStringList {"供應戊", "停用丁"}));
    view.status_combo()->setCurrentIndex(1);
    EXPECT_EQ(listed(view), (QStringList {"供應甲", "兩者丙"}));
    view.role_combo()->setCurrentIndex(2);
    // Role index 2 means customers. A partner with both roles is listed under either role, as its
    // presence here and in the supplier list above shows.
    EXPECT_EQ(listed(view), (QStringList {"兩者丙", "客戶乙"}));
}

TEST_F(PartnerViewTest, CsvHoldsAllNineColumnsIncludingTheHiddenOnes)
{
    Partner p;
    // The comma in the name forces the CSV writer to quote the field.
    p.name = QStringLiteral("大同, 電子");
    p.is_supplier = true;
    p.note = QStringLiteral("備註一");
    p.email = QStringLiteral("a@b.tw");
    p.address = QStringLiteral("台北市");
    repos().partner.add(p);

    PartnerView view(repos());
    EXPECT_EQ(view.pager()->rows_per_page(), 50);
    const QString file = path(QStringLiteral("out.csv"));
    QString default_name;
    // Stands in for the file dialog: it records the suggested name and answers with a path of the
    // test's own, so the export runs without user input.
    set_csv_export_dialogs({.ask_path = [&](QWidget *, const QString &, const QString &name, const QString &) {
        default_name = name;
        return file;
    }});
    view.panel()->export_button()->click();
    EXPECT_EQ(default_name, QStringLiteral("往來對象清單.csv"));
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The bytes are compared whole, which pins the leading byte order mark, the CRLF line ends,
    // the quoting and the dash written for empty fields. The file is opened without text mode, so
    // no line end is translated.
    EXPECT_EQ(csv.readAll(),
        QStringLiteral("\uFEFF名稱,角色,狀態,聯絡人,電話,統一編號,Email,地址,備註\r\n"
                       "\"大同, 電子\",供應商,啟用,—,—,—,a@b.tw,台北市,備註一\r\n")
            .toUtf8());
}

TEST_F(PartnerViewTest, ProfileShowsTheSectionsOfEachRole)
{
    const Partner supplier = partner(QStringLiteral("<b>X</b>"), true, false);
    const Partner customer = partner(QStringLiteral("客戶"), false, true);
    const Partner both = partner(QStringLiteral("兩者"), true, true);

    PartnerProfileView profile(repos());
    profile.show_partner(supplier);
    // A supplier has one section, a customer three, and a partner with both roles all four.
    EXPECT_EQ(section_names(profile), QStringList {"purchasesSection"});
    EXPECT_EQ(profile.name_label()->text(), QStringLiteral("<b>X</b>"));
    // Plain text format keeps a name that looks like markup from being rendered as bold.
    EXPECT_EQ(profile.name_label()->textFormat(), Qt::PlainText);
    auto *caption = profile.body()->findChild<QLabel *>(QStringLiteral("fieldCaption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("（尚未填聯絡資料）　·　供應商　·　啟用"));
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(profile.body()->findChild<QLabel *>(QStringLiteral("emptyHint"))->text(), QStringLiteral("尚無進貨紀錄"));

    profile.show_partner(customer);
    // The same profile is reused, so the supplier's section must be out of the body by the time
    // show_partner returns; a leftover child widget would still be found here.
    EXPECT_EQ(section_names(profile), (QStringList {"customerSummary", "salesSection", "ordersSection"}));
    profile.show_partner(both);
    EXPECT_EQ(section_names(profile).size(), 4);
}

TEST_F(PartnerViewTest, SalesListTheTwelveNewestWhileTheSummaryCountsAll)
{
    const Partner customer = partner(QStringLiteral("常客"), false, true);
    const qint64 item = add_item(QStringLiteral("SKU-1"), QStringLiteral("電池"));
    // Twelve sales of 2 × 150 = 300 each. The day is padded to two digits so that the stored text
    // keeps the ISO form.
    for (int day = 1; day <= 12; ++day)
        add_sale(item, *customer.id, 2, 150.0, QStringLiteral("2026-01-%1 10:00:00").arg(day, 2, 10, QChar('0')));
    add_sale(item, *customer.id, 1, std::nullopt, QStringLiteral("2026-01-20 10:00:00"));  // unpriced, newest
    add_sale(item, *customer.id, 1, 0.0, QStringLiteral("2026-01-13 10:00:00"));  // priced at 0
    const qint64 order = add_order(QStringLiteral("WO-1"), *customer.id, QStringLiteral("iPhone 12"));
    // Pins the order to 5 January, earlier than the newest sale on 20 January whose date the
    // summary has to show.
    SQLite::Statement stamp(db(), "UPDATE work_orders SET created_at = '2026-01-05 10:00:00' WHERE id = ?");
    // The cast picks the exact 64-bit overload: where int64_t is long, qint64 is long long, a
    // different type, and the call would be ambiguous.
    stamp.bind(1, static_cast<int64_t>(order));
    stamp.exec();

    PartnerProfileView profile(repos());
    profile.show_partner(customer);
    QTableWidget *sales = table_in(profile, "salesSection");
    ASSERT_NE(sales, nullptr);
    // Fourteen sales exist, so the two oldest, of 1 and 2 January, drop out of the table.
    ASSERT_EQ(sales->rowCount(), HISTORY_MAX_ROWS);
    const auto row = [sales](int r) {
        QStringList cells;
        for (int c = 0; c < sales->columnCount(); ++c)
            cells << sales->item(r, c)->text();
        return cells;
    };
    // A missing price shows as a dash, while a price of zero in the next row shows as an amount.
    EXPECT_EQ(row(0), (QStringList {"2026-01-20", "電池", "1", "—", "—", "—"}));
    EXPECT_EQ(row(1), (QStringList {"2026-01-13", "電池", "1", "$ 0", "$ 0", "—"}));
    EXPECT_EQ(row(2), (QStringList {"2026-01-12", "電池", "2", "$ 150", "$ 300", "—"}));
    // From row 2 on, row r holds day 14 - r, so the last row, 11, holds 3 January.
    EXPECT_EQ(row(11).first(), QStringLiteral("2026-01-03"));

    // Summary: 14 sales, 12 × 300 of parts; the unpriced one adds nothing.
    QStringList tiles;
    for (QLabel *label :
        profile.body()->findChild<QWidget *>(QStringLiteral("customerSummary"))->findChildren<QLabel *>())
        tiles << label->text();
    // The total includes the two sales that the table leaves out: the ten priced rows it lists
    // would give just 3,000.
    EXPECT_TRUE(tiles.contains(QStringLiteral("$ 3,600")));
    EXPECT_TRUE(tiles.contains(QStringLiteral("14")));
    EXPECT_TRUE(tiles.contains(QStringLiteral("2026-01-20")));

    QTableWidget *orders = table_in(profile, "ordersSection");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->item(0, 0)->text(), QStringLiteral("WO-1"));
    EXPECT_EQ(orders->item(0, 1)->text(), QStringLiteral("iPhone 12"));
}

TEST_F(PartnerViewTest, HistoryTablesShowAllTheirRowsAndTheSummaryIsACard)
{
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    theme.set_theme(LIGHT.name);
    const Partner customer = partner(QStringLiteral("常客"), false, true);
    const qint64 item = add_item(QStringLiteral("SKU-1"), QStringLiteral("電池"));
    for (int day = 1; day <= 14; ++day)
        add_sale(item, *customer.id, 1, 100.0, QStringLiteral("2026-01-%1 10:00:00").arg(day, 2, 10, QChar('0')));
    add_order(QStringLiteral("WO-1"), *customer.id, QStringLiteral("iPhone 12"));

    PartnerProfileView profile(repos());
    profile.resize(1200, 780);
    profile.show();
    // Heights, scroll ranges and pixels mean something only once the window is really laid out,
    // hence the wait here and the processed events after show_partner.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&profile));
    profile.show_partner(customer);
    QCoreApplication::processEvents();
    for (const char *section : {"salesSection", "ordersSection"}) {
        QTableWidget *table = table_in(profile, section);
        ASSERT_NE(table, nullptr) << section;
        // The page scrolls; the table does not scroll inside it.
        EXPECT_EQ(table->verticalScrollBar()->maximum(), 0) << section;
        EXPECT_GE(table->height(), 140) << section;
    }
    EXPECT_EQ(table_in(profile, "salesSection")->rowCount(), HISTORY_MAX_ROWS);
    const QStringList bands = test::grey_bands_in_cards(&profile);
    EXPECT_TRUE(bands.isEmpty()) << bands.join(", ").toStdString();
    auto *summary = profile.body()->findChild<QWidget *>(QStringLiteral("customerSummary"));
    ASSERT_NE(summary, nullptr);
    // Samples one pixel near the top edge, halfway across, to see that the summary is painted in
    // the card colour and not the page background.
    EXPECT_EQ(summary->grab().toImage().pixelColor(summary->width() / 2, 3), QColor(LIGHT.surface));
}

TEST_F(PartnerViewTest, WarrantyCellMarksOnlySoonAndExpired)
{
    const Partner customer = partner(QStringLiteral("保固客"), false, true);
    const qint64 short_item = add_item(QStringLiteral("S-30"), QStringLiteral("三十天"), 30);
    const qint64 long_item = add_item(QStringLiteral("S-365"), QStringLiteral("一年"), 365);
    // The sale times fix the row order, newest first: 09:00 on the 10th is row 0, 08:00 is row 1
    // and the sale of the 9th is row 2.
    add_sale(short_item, *customer.id, 1, 100.0, QStringLiteral("2026-01-10 09:00:00"));
    add_sale(long_item, *customer.id, 1, 100.0, QStringLiteral("2026-01-10 08:00:00"));
    const qint64 gone = add_item(QStringLiteral("GONE"), QStringLiteral("已刪"), 30);
    add_sale(gone, *customer.id, 1, 100.0, QStringLiteral("2026-01-09 08:00:00"));
    // Foreign key enforcement is switched off so that the item can be deleted while its sale still
    // refers to it.
    SQLite::Statement(db(), "PRAGMA foreign_keys = OFF").exec();
    SQLite::Statement(db(), "DELETE FROM items WHERE sku = 'GONE'").exec();

    struct Case {
        QDate today;
        const char *short_cell;
        const char *long_cell;
    };
    const Case cases[] = {
        {QDate(2026, 1, 20), "2026-02-09（即將到期）", "2027-01-10"},
        {QDate(2026, 2, 10), "2026-02-09（已過保）", "2027-01-10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        PartnerProfileView profile(repos());
        // Set before show_partner, so that the cells are built against the fixed day and not the
        // real date.
        profile.set_today_source([&c] { return c.today; });
        profile.show_partner(customer);
        QTableWidget *sales = table_in(profile, "salesSection");
        ASSERT_NE(sales, nullptr);
        EXPECT_EQ(sales->item(0, 5)->text(), QString::fromUtf8(c.short_cell));
        EXPECT_EQ(sales->item(1, 5)->text(), QString::fromUtf8(c.long_cell));
        // Without its item the sale falls back to the item id as its name, and no warranty date
        // can be worked out.
        EXPECT_EQ(sales->item(2, 1)->text(), QStringLiteral("#%1").arg(gone));
        EXPECT_EQ(sales->item(2, 5)->text(), QStringLiteral("—"));
    }
}

TEST_F(PartnerViewTest, DoubleClickOpensTheProfileAndEveryReturnLandsOnTheList)
{
    const Partner customer = partner(QStringLiteral("要刪的"), false, true);
    PartnerView view(repos());
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QModelIndex cell = view.table()->model()->index(0, 0);
    // A double-click follows a press on the same row, as the view requires.
    const QPoint at = view.table()->visualRect(cell).center();
    // visualRect is in viewport coordinates, so the events go to the viewport and not to the table
    // itself.
    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.table()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(view.showing_profile());
    EXPECT_EQ(view.profile()->partner()->name, QStringLiteral("要刪的"));

    view.profile()->back_button()->click();
    EXPECT_FALSE(view.showing_profile());

    // Leaving and coming back shows the list.
    view.open_partner(customer);
    view.hide();
    view.show();
    EXPECT_FALSE(view.showing_profile());

    // Deleted through "編輯": the profile leads back to the list, where it is gone.
    view.open_partner(customer);
    // Held outside the handler so that the second timer is not destroyed with the handler's own
    // locals.
    auto confirm = std::unique_ptr<QTimer>();
    auto timer = answer_next_modal([&confirm](QWidget *modal) {
        auto *dialog = qobject_cast<PartnerDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // Two modals nest here: the edit dialog, then the confirmation that its retire button
        // opens. The second answer must be armed before the click, because the click blocks.
        confirm = answer_next_modal([](QWidget *box) { answer_confirm(box, true); });
        dialog->retire_button()->click();
    });
    QSignalSpy changed(view.profile(), &PartnerProfileView::changed);
    view.profile()->edit_button()->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(view.showing_profile());
    EXPECT_EQ(view.panel()->proxy()->rowCount(), 0);
    // Nothing refers to this partner, and confirming removes the row itself rather than marking it
    // inactive.
    EXPECT_FALSE(repos().partner.get(*customer.id));
}

}  // namespace
}  // namespace tolvane::test
