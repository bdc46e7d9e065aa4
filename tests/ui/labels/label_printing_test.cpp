/*
 * Checks label printing by sending real output to PDF files in the test data directory and reading
 * back page counts and image positions. Most tests get a printer from make_label_printer, switch
 * it to PDF output and hand it to render_to_printer. The last test goes through print_labels
 * instead, with the print dialog replaced by a lambda. That replacement outlives the call that
 * sets it, so the fixture resets it after each test.
 */
#include "ui/labels/label_printing.h"

#include "models/errors.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <QDir>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace tolvane;

namespace {

class LabelPrintingTest : public test::DataDirTest {
protected:
    void TearDown() override
    {
        // The lambdas set in DialogDecides capture that test's locals by reference, so they must
        // be dropped before anything else could call them.
        set_print_dialog_runner({});
        DataDirTest::TearDown();
    }

    Item item_of(const QString &sku)
    {
        Item item;
        item.sku = sku;
        item.name = QStringLiteral("電池");
        return item;
    }
};

}  // namespace

TEST_F(LabelPrintingTest, PrinterTakesTheSheetPageFromTheCorner)
{
    const auto printer = make_label_printer(BUILTIN_LABEL_SPECS.back());
    EXPECT_TRUE(printer->fullPage());
    // Compared with a fresh high-resolution printer because the actual figure depends on the
    // platform.
    EXPECT_EQ(printer->resolution(), QPrinter(QPrinter::HighResolution).resolution());
    EXPECT_NEAR(printer->pageLayout().fullRect(QPageLayout::Millimeter).width(), 210, 0.5);
    EXPECT_NEAR(printer->pageLayout().fullRect(QPageLayout::Millimeter).height(), 297, 0.5);
}

TEST_F(LabelPrintingTest, PaintsEveryLabelOnPdfPrinter)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    const QString pdf = path(QStringLiteral("printed.pdf"));
    const auto printer = make_label_printer(BUILTIN_LABEL_SPECS.back());
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    // 12 + 1 = 13 labels on a sheet of ten: ten images land on page one and the remaining three on
    // page two, so the second item continues the first one's sheet.
    render_to_printer(
        *printer, {{item_of("P-1"), 12}, {item_of("P-2"), 1}}, BUILTIN_LABEL_SPECS.back(), DEFAULT_LABEL_TEMPLATE);
    EXPECT_EQ(test::pdf_page_count(pdf), 2);
    EXPECT_EQ(test::pdf_image_corners(pdf, 2).size(), 3);
    const QList<QPointF> corners = test::pdf_image_corners(pdf, 1);
    ASSERT_EQ(corners.size(), 10);
    // PDF positions are in points, 72 to the inch, so x * 25.4 / 72 gives millimetres; 108 mm is
    // about 306.1 points.
    EXPECT_NEAR(corners[3].x() * 25.4 / 72, 108.0, 0.05);
    EXPECT_NEAR(corners[3].y() * 25.4 / 72, 68.0, 0.05);
}

TEST_F(LabelPrintingTest, ComposingFailureEndsThePainter)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    const auto printer = make_label_printer(DEFAULT_LABEL_SPEC);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path(QStringLiteral("bad.pdf")));
    // A printer accepts one active painter at a time. If the exception left the painter active,
    // the second run on this same printer could not start.
    EXPECT_THROW(render_to_printer(
                     *printer, {{item_of("OK"), 1}, {item_of("電池"), 1}}, DEFAULT_LABEL_SPEC, DEFAULT_LABEL_TEMPLATE),
        ValidationError);
    // The printer is free again: a second run paints.
    render_to_printer(*printer, {{item_of("OK"), 1}}, DEFAULT_LABEL_SPEC, DEFAULT_LABEL_TEMPLATE);
}

TEST_F(LabelPrintingTest, ProgressCanAbortThePrintRun)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    const auto printer = make_label_printer(DEFAULT_LABEL_SPEC);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path(QStringLiteral("aborted.pdf")));
    qint64 last = 0;
    // The callback returns false once done reaches 3. A final value of 3 proves that no later
    // progress call came, and the total of 40 shows that copies are counted, not list entries.
    EXPECT_FALSE(render_to_printer(
        *printer, {{item_of("A-1"), 40}}, DEFAULT_LABEL_SPEC, DEFAULT_LABEL_TEMPLATE, [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, 40);
            last = done;
            return done < 3;
        }));
    EXPECT_EQ(last, 3);
}

TEST_F(LabelPrintingTest, DialogDecides)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    const QString pdf = path(QStringLiteral("dialog.pdf"));
    int asked = 0;
    set_print_dialog_runner([&](QPrinter &, QWidget *) {
        ++asked;
        return false;
    });
    EXPECT_FALSE(print_labels({{item_of("D-1"), 2}}, DEFAULT_LABEL_SPEC, DEFAULT_LABEL_TEMPLATE, nullptr));
    EXPECT_EQ(asked, 1);

    // The runner receives the printer that will be painted on, so switching it to PDF here
    // redirects the whole job to a file.
    set_print_dialog_runner([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_TRUE(print_labels({{item_of("D-1"), 2}}, DEFAULT_LABEL_SPEC, DEFAULT_LABEL_TEMPLATE, nullptr));
    // Two copies make two pages, as this spec holds one label per page.
    EXPECT_EQ(test::pdf_page_count(pdf), 2);
}
