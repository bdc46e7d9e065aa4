/*
 * Writes a purchase suggestion as an A4 PDF: shop details, one table per supplier group with its
 * subtotal, the grand total and closing notes. A build callback makes the whole document anew for
 * a given set of table breaks; lay_out_pages calls it until the breaks settle, and only the
 * document it returns is painted. SheetBuilder appends at a single cursor, so the order of calls
 * is the order on paper. Output goes through a QSaveFile, so the target path changes only at the
 * commit, after the painter has ended.
 */
#include "services/purchase_pdf.h"

#include "models/errors.h"
#include "services/pdf_common.h"
#include "services/text_rules.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace tolvane {

namespace {

// Gives free functions and classes here a tr() in the PurchasePdf context without being a QObject.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PurchasePdf)
};

constexpr double MARGIN_MM = 18.0;
constexpr double POINTS_PER_INCH = 72.0;
constexpr double MM_PER_INCH = 25.4;
constexpr double TABLE_FONT_PT = 9.0;
constexpr double CELL_PADDING_PT = 5.0;
constexpr double CELL_SIDE_PADDING_PT = 3.0;
constexpr double GRID_PT = 0.5;
constexpr double SUBTOTAL_RULE_PT = 1.0;
constexpr int COLUMN_COUNT = 7;
// The widths add up to 174 mm, which is the 210 mm of A4 less two margins of 18 mm; widening one
// column means narrowing another.
constexpr double COLUMN_WIDTHS_MM[COLUMN_COUNT] = {42, 26, 18, 18, 22, 22, 26};

// The colours must stay above the styles: globals in one source file are initialised in order of
// definition, and some styles copy MUTED.
const QColor MUTED(0x55, 0x55, 0x55);
const QColor HEADER_FILL(0xf0, 0xf0, 0xf0);
const QColor SUBTOTAL_FILL(0xfa, 0xfa, 0xfa);
const QColor GRID(0xcc, 0xcc, 0xcc);
const QColor SUBTOTAL_RULE(0x33, 0x33, 0x33);

struct Style {
    double size_pt;
    double leading_pt;
    // Left invalid, the colour is not set at all and the text keeps the default one.
    QColor colour {};
    double space_before_pt = 0.0;
};

const Style SHOP_NAME {18, 22};
const Style SHOP_DETAILS {9, 13, MUTED};
const Style TITLE {16, 20};
const Style META {10, 15};
const Style SECTION {12, 18, {}, 2};
const Style TOTAL {13, 18};
const Style FOOTER {9, 13, MUTED};

// Lengths in the document's formats. The text layout reads them as pixels at
// 96 dpi and scales them to the writer itself; only the page size is in the
// writer's own pixels.
constexpr double FORMAT_DPI = 96.0;

class Units {
public:
    explicit Units(double dpi)
        : _dpi(dpi)
    {
    }
    // At 96 dpi, 9 pt come to 12 units.
    double pt(double points) const { return points * _dpi / POINTS_PER_INCH; }
    double mm(double millimetres) const { return millimetres * _dpi / MM_PER_INCH; }

private:
    double _dpi;
};

// Appends paragraphs, gaps and tables to one document through a cursor that stays at its end
// between calls. The document and the units must outlive the builder.
class SheetBuilder {
public:
    SheetBuilder(QTextDocument &doc, const Units &units, const QString &family)
        : _cursor(&doc)
        , _units(units)
        , _family(family)
    {
    }

    // All texts go in through insertText, so "&<>" print as typed.
    void paragraph(const QString &text, const Style &style)
    {
        QTextBlockFormat block;
        // The fixed height makes the style's leading the line pitch, whatever the metrics of the
        // font in use.
        block.setLineHeight(_units.pt(style.leading_pt), QTextBlockFormat::FixedHeight);
        block.setTopMargin(_units.pt(style.space_before_pt));
        block.setBottomMargin(0);
        QTextCharFormat chars = char_format(style.size_pt, style.colour);
        start_block(block, chars);
        _cursor.insertText(text, chars);
    }

    void space(double millimetres)
    {
        // The gap is an empty block of fixed height; 8 mm become about 30 units.
        QTextBlockFormat block;
        block.setLineHeight(_units.mm(millimetres), QTextBlockFormat::FixedHeight);
        QTextCharFormat chars = char_format(1.0, QColor());
        start_block(block, chars);
    }

    // The group's lines and its subtotal row as one table per page, each with
    // the header row; a part starts at each break.
    PagedTable group_table(const SupplierGroup &group, const QList<int> &breaks)
    {
        QTextTableFormat format;
        // lay_out_pages reads this count back from the table to tell header rows from data rows.
        format.setHeaderRowCount(1);
        format.setBorderCollapse(true);
        format.setBorder(_units.pt(GRID_PT));
        format.setBorderBrush(GRID);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setMargin(0);
        QList<QTextLength> widths;
        for (const double width : COLUMN_WIDTHS_MM)
            widths.append(QTextLength(QTextLength::FixedLength, _units.mm(width)));
        format.setColumnWidthConstraints(widths);
        const QStringList headers {Tr::tr("品名"), QStringLiteral("SKU"), Tr::tr("目前庫存"), Tr::tr("安全庫存"),
            Tr::tr("建議採購量"), Tr::tr("預估單價"), Tr::tr("小計")};

        // Data rows: the lines, then the subtotal.
        const int data_rows = static_cast<int>(group.lines.size()) + 1;
        // The last value is keep_last: the subtotal row may not start a page without a line above
        // it.
        PagedTable paged {{}, data_rows, 1};
        // One break makes two parts: 12 lines give 13 data rows, and a break at 8 splits them into
        // rows 0 to 7 and 8 to 12.
        for (qsizetype part = 0; part <= breaks.size(); ++part) {
            const int from = part == 0 ? 0 : breaks[part - 1];
            const int to = part == breaks.size() ? data_rows : breaks[part];
            if (part > 0) {
                // The format is shared by the parts, so the policy set here also holds for those
                // that follow.
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                // The flow block between two parts holds nothing.
                QTextBlockFormat flat;
                flat.setLineHeight(0, QTextBlockFormat::FixedHeight);
                _cursor.insertBlock(flat, char_format(1.0, QColor()));
            }
            // One row more than the data rows of this part, for the repeated header.
            QTextTable *table = _cursor.insertTable(to - from + 1, COLUMN_COUNT, format);
            for (int column = 0; column < COLUMN_COUNT; ++column)
                cell(table, 0, column, headers.at(column), HEADER_FILL);
            for (int index = from; index < to; ++index) {
                const int row = index - from + 1;
                // The subtotal is found by its index over all parts, so it appears only in the
                // last one.
                if (index == data_rows - 1) {
                    for (int column = 0; column < COLUMN_COUNT; ++column) {
                        const QString text = column == 0 ? Tr::tr("小計")
                            : column == COLUMN_COUNT - 1 ? money(group.subtotal())
                                                         : QString();
                        cell(table, row, column, text, SUBTOTAL_FILL, true);
                    }
                    continue;
                }
                const SuggestionLine &line = group.lines.at(index);
                const QStringList texts {line.name, line.sku, QString::number(line.current_qty),
                    QString::number(line.reorder_point), QString::number(line.suggested_qty), money(line.unit_cost),
                    money(line.subtotal())};
                for (int column = 0; column < COLUMN_COUNT; ++column)
                    cell(table, row, column, texts.at(column), QColor());
            }
            // Inserting a table leaves the cursor inside it. Without this move the next block
            // would land in a cell.
            _cursor.movePosition(QTextCursor::End);
            // The document owns the table, so this pointer is good only while that document lives.
            paged.parts.append(table);
        }
        return paged;
    }

private:
    QTextCharFormat char_format(double size_pt, const QColor &colour) const
    {
        QTextCharFormat chars;
        chars.setFontFamilies({_family});
        chars.setFontPointSize(size_pt);
        // Shaping swaps digits next to Latin letters for glyphs the font's
        // character map does not reach, so they vanish from the text layer.
        chars.setFontStyleStrategy(QFont::PreferNoShaping);
        if (colour.isValid())
            chars.setForeground(colour);
        return chars;
    }

    // The document starts with one empty block: the first paragraph takes it.
    void start_block(const QTextBlockFormat &block, const QTextCharFormat &chars)
    {
        if (_first) {
            _cursor.setBlockFormat(block);
            _cursor.setBlockCharFormat(chars);
            _first = false;
        } else {
            _cursor.insertBlock(block, chars);
        }
    }

    void cell(QTextTable *table, int row, int column, const QString &text, const QColor &fill, bool rule_above = false)
    {
        QTextTableCell target = table->cellAt(row, column);
        // Starts from the cell's present format, so properties not set below are kept.
        QTextTableCellFormat format = target.format().toTableCellFormat();
        format.setTopPadding(_units.pt(CELL_PADDING_PT));
        format.setBottomPadding(_units.pt(CELL_PADDING_PT));
        format.setLeftPadding(_units.pt(CELL_SIDE_PADDING_PT));
        format.setRightPadding(_units.pt(CELL_SIDE_PADDING_PT));
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        if (fill.isValid())
            format.setBackground(fill);
        if (rule_above) {
            format.setTopBorder(_units.pt(SUBTOTAL_RULE_PT));
            format.setTopBorderBrush(SUBTOTAL_RULE);
            format.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        }
        target.setFormat(format);
        QTextCursor cursor = target.firstCursorPosition();
        QTextBlockFormat block;
        // Name and SKU align left, the quantities and amounts right.
        block.setAlignment(column < 2 ? Qt::AlignLeft : Qt::AlignRight);
        cursor.setBlockFormat(block);
        cursor.insertText(text, char_format(TABLE_FONT_PT, QColor()));
    }

    QTextCursor _cursor;
    // A reference: the Units object has to outlive the builder.
    const Units &_units;
    QString _family;
    bool _first = true;
};

// Joins the contact details that are filled in with an ideographic space. With none of them set
// the result is empty, and the caller then prints no line at all.
QString detail_line(const ShopProfile &shop)
{
    QStringList parts;
    if (!shop.phone.isEmpty())
        parts << fill_named(Tr::tr("電話：{value}"), {{u"value", shop.phone}});
    if (!shop.tax_id.isEmpty())
        parts << fill_named(Tr::tr("統編：{value}"), {{u"value", shop.tax_id}});
    if (!shop.email.isEmpty())
        parts << fill_named(Tr::tr("Email：{value}"), {{u"value", shop.email}});
    return parts.join(QChar(0x3000));
}

// Builds the exception and leaves the throw to the caller, so control flow stays visible there.
RuntimeError write_error(const QString &path, const QString &reason)
{
    return RuntimeError(fill_named(
        Tr::tr("無法寫入 {path}：{error}"), {{u"path", QDir::toNativeSeparators(path)}, {u"error", reason}}));
}

}  // namespace

QString render_purchase_suggestion_pdf(
    const QString &path, const ShopProfile &shop, const QList<SupplierGroup> &groups, const QDate &generated_date)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw write_error(path, Tr::tr("無法建立資料夾"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw write_error(path, file.errorString());

    const QString date = generated_date.toString(Qt::ISODate);
    // Declared after the file it writes to, so it is destroyed first.
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM), QPageLayout::Millimeter);
    writer.setTitle(fill_named(Tr::tr("採購建議單 — {date}"), {{u"date", date}}));
    writer.setCreator(QStringLiteral("Tolvane"));

    const Units units(FORMAT_DPI);
    // May be the fallback family. The same name goes into the default font and each text format,
    // so layout and painting agree on it.
    const QString family = register_cjk_font();
    // The writer's printable area: the document adds no margins of its own.
    const QSizeF page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
    // May run many times, so it takes its content from unchanged locals and starts from an empty
    // document; between runs only the breaks differ. The references it captures are good because
    // lay_out_pages finishes before this function returns.
    const auto build = [&](const TableBreaks &breaks, QList<PagedTable> &tables) {
        auto doc = std::make_unique<QTextDocument>();
        // Set before any content, so that text is measured at the writer's resolution.
        doc->documentLayout()->setPaintDevice(&writer);
        QFont base(family);
        base.setPointSizeF(TABLE_FONT_PT);
        doc->setDefaultFont(base);
        doc->setDocumentMargin(0);
        doc->setPageSize(page);

        // One edit block: the layout runs once, not after every cell.
        QTextCursor edit(doc.get());
        edit.beginEditBlock();
        SheetBuilder sheet(*doc, units, family);
        const QString shop_name
            = shop.shop_name.isEmpty() ? Tr::tr("（未設定店名，請至設定→店家資料填寫）") : shop.shop_name;
        sheet.paragraph(fill_named(Tr::tr("採購方：{name}"), {{u"name", shop_name}}), SHOP_NAME);
        if (const QString details = detail_line(shop); !details.isEmpty())
            sheet.paragraph(details, SHOP_DETAILS);
        if (!shop.address.isEmpty())
            sheet.paragraph(fill_named(Tr::tr("地址：{value}"), {{u"value", shop.address}}), SHOP_DETAILS);
        if (!shop.owner.isEmpty())
            sheet.paragraph(fill_named(Tr::tr("負責人：{value}"), {{u"value", shop.owner}}), SHOP_DETAILS);
        sheet.space(8);
        sheet.paragraph(Tr::tr("採購建議單"), TITLE);
        sheet.paragraph(fill_named(Tr::tr("製單日期：{date}"), {{u"date", date}}), META);
        sheet.space(5);
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const SupplierGroup &group = groups[i];
            sheet.paragraph(fill_named(Tr::tr("供應商：{name}"), {{u"name", group.supplier_name}}), SECTION);
            // In the first round `breaks` is empty and value() gives an empty list, so each table
            // starts as a single part.
            tables.append(sheet.group_table(group, breaks.value(i)));
            sheet.space(6);
        }
        sheet.paragraph(
            fill_named(Tr::tr("全部預估總計：{amount}"), {{u"amount", money(total_amount(groups))}}), TOTAL);
        if (!tables.isEmpty()) {
            // The grand total prints on the page of the last lines too.
            QTextDocument *laid = doc.get();
            // Has to be taken before the footer is added, while the total is still the last block.
            // The footer itself may move on to another page.
            const QTextBlock total = doc->lastBlock();
            // The callback reads the layout of this very document, and lay_out_pages calls it
            // while that document is alive.
            tables.last().tail = [laid, total] {
                // A total ending exactly on the page edge still belongs to that page: with a
                // height of 1000, a bottom of 1000 would count as page 1, while 999 counts as page
                // 0.
                return laid->documentLayout()->blockBoundingRect(total).bottom() - 1;
            };
        }
        sheet.space(8);
        sheet.paragraph(Tr::tr("本單為系統依安全庫存自動建議，實際採購量請自行核定。"), FOOTER);
        if (!shop.footer_note.isEmpty())
            sheet.paragraph(shop.footer_note, FOOTER);
        edit.endEditBlock();
        return doc;
    };
    const std::unique_ptr<QTextDocument> laid_out = lay_out_pages(build);
    QTextDocument &doc = *laid_out;

    QPainter painter;
    if (!painter.begin(&writer))
        throw write_error(path, Tr::tr("PDF 產生器無法啟動"));
    const int pages = doc.pageCount();
    for (int index = 0; index < pages; ++index) {
        // Starting the painter already opens the first page, so a new one is asked for only from
        // the second on.
        if (index > 0 && !writer.newPage()) {
            painter.end();
            throw write_error(path, Tr::tr("PDF 產生器無法換頁"));
        }
        painter.save();
        // The layout stacks the pages in one tall column. For index 2 and a height of 1000, the
        // strip from 2000 to 3000 is shifted up to 0, and the rectangle below picks that strip in
        // document coordinates.
        painter.translate(0, -page.height() * index);
        doc.drawContents(&painter, QRectF(QPointF(0, page.height() * index), page));
        // Undoes the shift; otherwise the offsets of successive pages would add up.
        painter.restore();
    }
    // Ending the painter makes the writer finish the PDF, so it has to come before the commit.
    if (!painter.end())
        throw write_error(path, Tr::tr("PDF 產生器無法完成"));
    if (!file.commit())
        throw write_error(path, file.errorString());
    return path;
}

}  // namespace tolvane
