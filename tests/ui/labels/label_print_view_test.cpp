/*
 * Works a LabelPrintView the way a user does: scan a SKU, pick a sheet, then save a PDF or print.
 * The view is judged by its status line, fields and preview and by the files it leaves. What would
 * reach outside the test is replaced: opening a file goes to a recording hook, and the print and
 * sheet dialogs go to runner functions, which a test installs before the action that needs them.
 */
#include "ui/labels/label_print_view.h"

#include "config.h"
#include "db/repository/repo_fixture.h"
#include "services/label_print.h"
#include "stores/label_spec_store.h"
#include "stores/label_template_store.h"
#include "ui/keyboard.h"
#include "ui/kit/file_reveal.h"
#include "ui/labels/label_printing.h"
#include "ui/screen_fixture.h"
#include "ui/stock_entry/item_picker.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A request to open a file lands in `opened` instead of starting a program, and `open_result`
// decides whether the request seems to succeed.
class LabelPrintViewTest : public test::RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        FileRevealHooks hooks;
        hooks.open_url = [this](const QUrl &url) {
            opened << url;
            return open_result;
        };
        _previous_hooks = set_file_reveal_hooks(hooks);
    }
    void TearDown() override
    {
        // The installed lambda refers to this fixture, so it has to go before the fixture does.
        // The empty runner likewise drops the one a test set, whose captures end with the test.
        set_file_reveal_hooks(_previous_hooks);
        set_print_dialog_runner({});
        RepoTest::TearDown();
    }

    // The item is returned as the insertion gave it, so after a deactivation its active state is
    // out of date; its id can still be used.
    Item add(const QString &sku, const QString &name = QStringLiteral("螢幕總成"), bool active = true)
    {
        Item i = item(sku, name);
        i.spec = QStringLiteral("6.1 吋");
        const Item stored = repos().item.add(i);
        if (!active)
            repos().item.deactivate(*stored.id);
        return stored;
    }

    // Acts like a barcode scanner, which types the code and ends it with Return. setText replaces
    // the old content, so scans in a row do not run together.
    static void scan(LabelPrintView &view, const QString &text)
    {
        view.sku_edit()->setText(text);
        QTest::keyClick(view.sku_edit(), Qt::Key_Return);
    }

    // The name must match the entry in full: findText gives -1 otherwise, and that index clears
    // the selection instead of failing here.
    static void choose_spec(LabelPrintView &view, const QString &name)
    {
        view.spec_combo()->setCurrentIndex(view.spec_combo()->findText(name));
    }

    LabelSpec custom(const QString &name, double w, double h)
    {
        return repos().label_spec.add(LabelSpec(
            {.name = name, .page_width_mm = w, .page_height_mm = h, .label_width_mm = w, .label_height_mm = h}));
    }

    QList<QUrl> opened;
    bool open_result = true;

private:
    FileRevealHooks _previous_hooks;
};

TEST_F(LabelPrintViewTest, ScanShowsTheItemOrTheNotFoundMessage)
{
    add(QStringLiteral("TOL-0001"));
    add(QStringLiteral("OLD-1"), QStringLiteral("舊電池"), false);
    LabelPrintView view(repos());

    scan(view, QStringLiteral("  NOPE "));
    EXPECT_EQ(view.status_label()->text(), QStringLiteral("查無此 SKU「NOPE」。"));
    EXPECT_FALSE(view.print_button()->isEnabled());
    EXPECT_FALSE(view.pdf_button()->isEnabled());
    EXPECT_EQ(view.name_value()->text(), QStringLiteral("—"));
    scan(view, QString());
    EXPECT_TRUE(view.status_label()->text().isEmpty());

    // A deactivated item can still be labelled; a suffix on the name says so.
    scan(view, QStringLiteral("OLD-1"));
    EXPECT_EQ(view.name_value()->text(), QStringLiteral("舊電池（已停用）"));
    EXPECT_EQ(view.spec_value()->text(), QStringLiteral("6.1 吋"));
    EXPECT_TRUE(view.print_button()->isEnabled());
    EXPECT_TRUE(view.pdf_button()->isEnabled());
    EXPECT_TRUE(view.sku_edit()->hasSelectedText());  // the next scan replaces it
}

TEST_F(LabelPrintViewTest, NoCardShowsTheWindowGreyInEitherTheme)
{
    add(QStringLiteral("TOL-0001"));
    QSettings settings;
    // Declared outside the loop so it outlives the views. Each view is built after the theme is
    // set, so it starts in that theme.
    ThemeManager theme(qApp, &settings);
    for (const QString &name : {LIGHT.name, DARK.name}) {
        theme.set_theme(name);
        LabelPrintView view(repos());
        view.resize(1200, 780);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        scan(view, QStringLiteral("TOL-0001"));
        QCoreApplication::processEvents();
        const QStringList bands = test::grey_bands_in_cards(&view);
        EXPECT_TRUE(bands.isEmpty()) << name.toStdString() << ": " << bands.join(", ").toStdString();
    }
}

TEST_F(LabelPrintViewTest, PreviewSizeFollowsTheSheet)
{
    add(QStringLiteral("TOL-0001"));
    custom(QStringLiteral("tall 30x40"), 30, 40);
    LabelPrintView view(repos());
    // The three sizes fit a 360 x 300 box with the sheet's proportions kept: 40 x 30 mm scales by
    // min(360 / 40, 300 / 30) = 9 to 360 x 270, 90 x 50 by 4 to 360 x 200, and 30 x 40 by 7.5 to
    // 225 x 300.
    EXPECT_EQ(view.preview_label()->pixmap().size(), QSize(360, 270));  // the 40 x 30 default, no item yet
    scan(view, QStringLiteral("TOL-0001"));
    choose_spec(view, QStringLiteral("A4 貼紙 90×50mm（10 格）"));
    EXPECT_EQ(view.preview_label()->pixmap().size(), QSize(360, 200));
    EXPECT_EQ(view.spec_combo()->toolTip(), QStringLiteral("標籤 90 × 50 mm\u3000·\u3000每頁 10 格"));
    choose_spec(view, QStringLiteral("tall 30x40"));
    EXPECT_EQ(view.preview_label()->pixmap().size(), QSize(225, 300));
    EXPECT_EQ(view.spec_combo()->toolTip(), QStringLiteral("標籤 30 × 40 mm\u3000·\u3000單張標籤"));
    EXPECT_EQ(QSettings().value(LABEL_SPEC_NAME_KEY).toString(), QStringLiteral("tall 30x40"));
}

TEST_F(LabelPrintViewTest, SizeCheckUsesTheBarcodeShareOfTheWidth)
{
    add(QStringLiteral("ABCDEFGHI"));
    LabelPrintView view(repos());
    // Nine letters in Code128 take 11 symbols of 11 modules, start and check included, plus a stop
    // of 13, so 134; quiet zones of 10 on both sides make 154. 40 mm / 154 is 0.26 mm, and 20 mm /
    // 154 is 0.13 mm.
    scan(view, QStringLiteral("ABCDEFGHI"));  // 40 mm: 0.26 mm modules
    EXPECT_TRUE(view.status_label()->text().isEmpty());

    // Placed at the left, the barcode gets half of the 40 mm, and the warning quotes those 20 mm
    // rather than the label's width.
    LabelTemplate left = DEFAULT_LABEL_TEMPLATE;
    left.barcode_placement = BarcodePlacement::LEFT;
    save_template(left);
    scan(view, QStringLiteral("ABCDEFGHI"));  // 20 mm: 0.13 mm
    EXPECT_TRUE(view.status_label()->text().startsWith(QStringLiteral("⚠ 條碼在此標籤紙（寬 20mm）")));
    // Shown as an error through the stylesheet's status colours.
    EXPECT_EQ(view.status_label()->objectName(), QStringLiteral("statusLabel"));
    EXPECT_EQ(view.status_label()->property("role").toString(), QStringLiteral("danger"));

    left.barcode_type = BarcodeType::QR;
    save_template(left);
    scan(view, QStringLiteral("ABCDEFGHI"));
    EXPECT_TRUE(view.status_label()->text().isEmpty());

    // A QR symbol of version 2 on the 30 x 20 mm roll's 64-pixel square.
    add(QStringLiteral("ABCD-1234-XY-5678-PQRS-9"));
    // Version 2 is 25 modules wide, so 64 pixels leave at most 2 whole pixels per module even
    // without a quiet zone.
    LabelTemplate qr = DEFAULT_LABEL_TEMPLATE;
    qr.barcode_type = BarcodeType::QR;
    save_template(qr);
    choose_spec(view, QStringLiteral("熱感標籤捲 30×20mm"));
    scan(view, QStringLiteral("ABCD-1234-XY-5678-PQRS-9"));
    EXPECT_TRUE(view.status_label()->text().startsWith(QStringLiteral("⚠ QR 碼在此標籤紙（寬 30mm）")));
}

TEST_F(LabelPrintViewTest, UnencodableSkuKeepsTheScreenUsable)
{
    add(QStringLiteral("電容-1"));
    LabelPrintView view(repos());
    scan(view, QStringLiteral("電容-1"));
    EXPECT_EQ(view.status_label()->text(), QStringLiteral("SKU「電容-1」含有條碼（Code128）無法編碼的字元"));
    EXPECT_EQ(view.preview_label()->pixmap().size(), QSize(360, 270));
    // PDF and print report the same cause, each with its own prefix, and the loaded item survives
    // both failures.
    view.save_pdf();
    EXPECT_EQ(
        view.status_label()->text(), QStringLiteral("另存 PDF 失敗：SKU「電容-1」含有條碼（Code128）無法編碼的字元"));
    QDir().mkpath(data_dir());
    // Stands in for the print dialog: returning true means accepted, and the printer is pointed at
    // a file.
    set_print_dialog_runner([this](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("never.pdf")));
        return true;
    });
    view.print_current();
    EXPECT_EQ(view.status_label()->text(), QStringLiteral("列印失敗：SKU「電容-1」含有條碼（Code128）無法編碼的字元"));
    EXPECT_TRUE(view.current_item().has_value());
}

TEST_F(LabelPrintViewTest, PdfLandsInTheOutputFolderAndOpens)
{
    add(QStringLiteral("A/B:1"));
    LabelPrintView view(repos());
    scan(view, QStringLiteral("A/B:1"));
    view.copies_spin()->setValue(3);
    view.save_pdf();
    // The slash and the colon each become an underscore, so A/B:1 gives labels_A_B_1.pdf.
    const QString expected = QDir(config::label_output_dir()).filePath(QStringLiteral("labels_A_B_1.pdf"));
    EXPECT_EQ(config::label_output_dir(), path(QStringLiteral("output")));
    EXPECT_TRUE(QFileInfo(expected).isFile());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(expected));
    EXPECT_TRUE(view.status_label()->text().isEmpty());  // success is a toast

    // The PDF is made again but opening it fails, so the message has to name the path where the
    // user can find it.
    open_result = false;
    view.save_pdf();
    EXPECT_EQ(view.status_label()->text(),
        QStringLiteral("PDF 已產生於 %1，但無法自動開啟：找不到可開啟 PDF 檔的預設程式")
            .arg(QDir::toNativeSeparators(expected)));

    EXPECT_EQ(LabelPrintView::pdf_file_name(QStringLiteral("a\\b*c?d\"e<f>g|h\ti")),
        QStringLiteral("labels_a_b_c_d_e_f_g_h_i.pdf"));
}

TEST_F(LabelPrintViewTest, LongPdfRunCanBeCancelledFromItsProgressDialog)
{
    add(QStringLiteral("L-1"));
    LabelPrintView view(repos());
    scan(view, QStringLiteral("L-1"));
    view.copies_spin()->setValue(6000);
    bool cancelled = false;
    // save_pdf() does not return until the run ends, so the cancel is queued first. The timer
    // fires when events are processed during the run, and finds the dialog as a child of the view.
    QTimer::singleShot(0, &view, [&] {
        if (auto *dialog = view.findChild<QProgressDialog *>()) {
            dialog->cancel();
            cancelled = true;
        }
    });
    view.save_pdf();
    // Rules out a pass in which the timer found no dialog to cancel.
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("output/labels_L-1.pdf"))));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LabelPrintViewTest, PrintReportsTheCountOrStaysOnCancel)
{
    add(QStringLiteral("P-1"));
    LabelPrintView view(repos());
    scan(view, QStringLiteral("P-1"));
    const QString before = view.status_label()->text();
    // A runner that returns false is a dialog the user cancelled, which must leave the status line
    // as it was.
    set_print_dialog_runner([](QPrinter &, QWidget *) { return false; });
    view.print_current();
    EXPECT_EQ(view.status_label()->text(), before);

    const QString pdf = path(QStringLiteral("printed.pdf"));
    QDir().mkpath(data_dir());
    set_print_dialog_runner([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    view.copies_spin()->setValue(2);
    view.print_current();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_TRUE(view.status_label()->text().isEmpty());
}

TEST_F(LabelPrintViewTest, AddAndDeleteSheets)
{
    LabelPrintView view(repos());
    // With no custom sheet stored the current one is built in, so the deletion is refused.
    view.delete_spec();
    EXPECT_EQ(view.status_label()->text(), QStringLiteral("內建規格不可刪除 —— 只有自己新增的自訂規格能刪。"));

    // The runner stores the sheet itself and returns its name; the view then selects the sheet by
    // that name. A null name, as further down, means cancelled.
    view.set_spec_dialog_runner([this](Repositories &, QWidget *) {
        custom(QStringLiteral("熱感 45×35mm"), 45, 35);
        return QStringLiteral("熱感 45×35mm");
    });
    view.add_spec();
    EXPECT_EQ(view.spec_combo()->currentText(), QStringLiteral("熱感 45×35mm"));
    EXPECT_EQ(load_active_spec(repos()).name(), QStringLiteral("熱感 45×35mm"));
    EXPECT_EQ(view.spec_combo()->count(), 6);

    view.delete_spec();
    EXPECT_EQ(view.spec_combo()->count(), 5);
    // Deleting the current sheet falls back to the default one.
    EXPECT_EQ(view.spec_combo()->currentText(), QStringLiteral("熱感標籤捲 40×30mm"));
    EXPECT_FALSE(repos().label_spec.get_by_name(QStringLiteral("熱感 45×35mm")).has_value());

    view.set_spec_dialog_runner([](Repositories &, QWidget *) { return QString(); });
    view.add_spec();
    EXPECT_EQ(view.spec_combo()->count(), 5);
}

TEST_F(LabelPrintViewTest, RecentPurchasesLoadOnClickAndHideWhenEmpty)
{
    LabelPrintView empty(repos());
    empty.show();
    // isVisible() is false for a child of a hidden window, so the view has to be shown for this
    // check to mean anything.
    EXPECT_FALSE(empty.recent_table()->isVisible());
    EXPECT_FALSE(empty.recent_caption()->isVisible());
    empty.hide();

    const Item first = add(QStringLiteral("R-1"), QStringLiteral("電池"));
    const Item second = add(QStringLiteral("R-2"), QStringLiteral("排線"));
    // Recorded in this order so that the newer purchase, R-2, is expected in row 0 and R-1 in row
    // 1.
    repos().txn.record_purchase(*first.id, 2);
    repos().txn.record_purchase(*second.id, 1);
    LabelPrintView view(repos());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.recent_table()->isVisible());
    ASSERT_EQ(view.recent_table()->rowCount(), 2);
    EXPECT_EQ(view.recent_table()->item(0, 2)->text(), QStringLiteral("R-2"));
    EXPECT_EQ(view.recent_table()->item(0, 3)->text(), QStringLiteral("未分類"));
    EXPECT_EQ(view.recent_table()->item(0, 0)->text().size(), 10);
    EXPECT_TRUE(view.sku_edit()->hasFocus());

    const QRect cell = view.recent_table()->visualItemRect(view.recent_table()->item(1, 1));
    // Mouse events of a table go to its viewport, whose coordinates visualItemRect also uses.
    QTest::mouseClick(view.recent_table()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(view.current_item().has_value());
    EXPECT_EQ(view.current_item()->sku, QStringLiteral("R-1"));
    EXPECT_EQ(view.name_value()->text(), QStringLiteral("電池"));

    // A data change reloads the lists while shown.
    const Item third = add(QStringLiteral("R-3"));
    repos().txn.record_purchase(*third.id, 1);
    view.refresh_data();
    EXPECT_EQ(view.recent_table()->rowCount(), 3);
}

TEST_F(LabelPrintViewTest, APdfOfTheScannedItemIsMadeWithKeysAlone)
{
    const Item item = add(QStringLiteral("K-1"));
    repos().txn.record_purchase(*item.id, 1);
    // Adds many more purchases, so a Tab key that moved from cell to cell would not get out of the
    // table in one press.
    for (int n = 2; n <= 30; ++n)
        repos().txn.record_purchase(*add(QStringLiteral("R-%1").arg(n)).id, 1);
    LabelPrintView view(repos());
    view.resize(1000, 900);
    view.show();
    test::activate(&view);
    ASSERT_TRUE(test::has_focus(view.sku_edit()));

    test::type(QStringLiteral("K-1"));
    test::key(Qt::Key_Return);
    ASSERT_EQ(view.current_item()->sku, QStringLiteral("K-1"));
    ASSERT_TRUE(test::tab_to(view.recent_table()));
    test::key(Qt::Key_Tab);
    EXPECT_TRUE(test::has_focus(view.spec_combo())) << "the recent purchases are one Tab stop";
    ASSERT_TRUE(test::tab_to(view.copies_spin()));
    // Tabbing into a spin box selects its content, so the 2 replaces the old number instead of
    // being added to it.
    test::type(QStringLiteral("2"));
    ASSERT_TRUE(test::tab_to(view.pdf_button()));
    test::key(Qt::Key_Space);

    const QString pdf = QDir(config::label_output_dir()).filePath(QStringLiteral("labels_K-1.pdf"));
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    EXPECT_EQ(view.copies_spin()->value(), 2);
    EXPECT_TRUE(test::has_focus(view.sku_edit())) << "ready for the next scan";
    // The old SKU is selected again after the save, so typing replaces K-1 instead of appending to
    // it.
    test::type(QStringLiteral("R-2"));
    EXPECT_EQ(view.sku_edit()->text(), QStringLiteral("R-2"));
}

}  // namespace
}  // namespace tolvane
