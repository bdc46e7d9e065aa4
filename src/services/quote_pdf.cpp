/*
 * Builds a quote or repair sheet as a rich-text document and paints it page by page into an A4
 * PDF. render_quote_pdf checks the type, opens the output and hands a build callback to
 * lay_out_pages, which returns the laid-out document to paint. The callback runs the build_
 * functions from top to bottom through one Layout, whose cursor, first-block flag and pending
 * space carry the position from one to the next. The order of those calls is therefore the order
 * on paper, and the file is committed only after painting has ended.
 */
#include "services/quote_pdf.h"

#include "models/errors.h"
#include "services/pdf_common.h"
#include "services/warranty.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace tolvane {

namespace {

// Gives the free functions here a tr() under the QuotePdf translation context.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(QuotePdf)
};

const QColor ACCENT(QStringLiteral("#334155"));
const QColor ON_ACCENT(Qt::white);
const QColor ZEBRA(QStringLiteral("#f8fafc"));
const QColor GRID(QStringLiteral("#e2e8f0"));
const QColor MUTED(QStringLiteral("#64748b"));
const QColor TEXT(Qt::black);

// Leaves 210 - 2 * 18 = 174 mm of width on A4. The column widths of the header, parts and
// signature tables each add up to 174, so a change here means changing them too.
constexpr double MARGIN_MM = 18.0;
constexpr QChar IDEOGRAPHIC_SPACE(0x3000);

// Both measures are in points, but they travel differently: size_pt goes to the font as it is,
// while leading_pt is converted to pixels in Layout::block.
struct Style {
    double size_pt;
    double leading_pt;
    QColor colour;
    Qt::Alignment align;
};

const Style SHOP_NAME {18, 22, ACCENT, Qt::AlignLeft};
const Style SHOP_DETAILS {9, 14, MUTED, Qt::AlignLeft};
const Style DOC_TITLE {24, 28, ACCENT, Qt::AlignRight};
const Style HEADER_DETAILS {10, 15, MUTED, Qt::AlignRight};
const Style INFO_LINE {10.5, 17, TEXT, Qt::AlignLeft};
const Style FOOTER {9, 13, MUTED, Qt::AlignLeft};

// User text flows as one paragraph: every kind of line break prints as a space.
QString one_line(QString text)
{
    // Must come before the single characters, or a Windows line end would print as two spaces
    // instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar ch : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(u'\v'), QChar(u'\f')})
        text.replace(ch, QChar(u' '));
    return text;
}

// Text formats take lengths in pixels of 96 dpi and the layout scales them to
// the writer's resolution; font sizes are points.
constexpr double FORMAT_DPI = 96.0;

// Appends paragraphs and tables at the end of one document. Text in the main flow goes through the
// member cursor; text inside table cells uses cursors of its own and leaves _first and
// _pending_space alone.
class Layout {
public:
    Layout(QTextDocument &doc, const QString &font)
        : _cursor(&doc)
        , _font(font)
    {
    }

    // One inch either way gives 96: mm(25.4) and pt(72). A leading of 18 pt becomes 24 pixels.
    static double mm(double value) { return value / 25.4 * FORMAT_DPI; }
    static double pt(double value) { return value / 72.0 * FORMAT_DPI; }

    QTextCharFormat chars(double size_pt, const QColor &colour) const
    {
        QTextCharFormat format;
        format.setFontFamilies({_font});
        format.setFontPointSize(size_pt);
        format.setFontStyleStrategy(QFont::PreferNoShaping);
        format.setForeground(colour);
        return format;
    }

    // The leading is a fixed line height, so a fallback font with taller glyphs cannot stretch the
    // line. Margins are zero; gaps come from the leading and from space().
    QTextBlockFormat block(const Style &style) const
    {
        QTextBlockFormat format;
        format.setAlignment(style.align);
        format.setLineHeight(pt(style.leading_pt), QTextBlockFormat::FixedHeight);
        format.setTopMargin(0);
        format.setBottomMargin(0);
        return format;
    }

    // The first paragraph goes into the block the cursor stands in (a fresh
    // cell or the document's first block), later ones into new blocks.
    void paragraph(QTextCursor &cursor, bool &first, const Style &style, const QString &text) const
    {
        if (first)
            cursor.setBlockFormat(block(style));
        else
            cursor.insertBlock(block(style));
        first = false;
        cursor.setBlockCharFormat(chars(style.size_pt, style.colour));
        cursor.insertText(one_line(text), chars(style.size_pt, style.colour));
    }

    void paragraph(const Style &style, const QString &text)
    {
        // Gaps asked for since the last paragraph or table become this block's top margin. When
        // _first is set, the empty block at the cursor is taken over, and setBlockFormat replaces
        // the flat format a table left on it.
        QTextBlockFormat format = block(style);
        format.setTopMargin(take_space());
        if (_first)
            _cursor.setBlockFormat(format);
        else
            _cursor.insertBlock(format);
        _first = false;
        _cursor.setBlockCharFormat(chars(style.size_pt, style.colour));
        _cursor.insertText(one_line(text), chars(style.size_pt, style.colour));
    }

    // Vertical space in the main flow, taken as the top margin of what follows.
    void space(double height) { _pending_space += height; }

    // Tables sit between two blocks of the flow; keep those blocks empty and flat.
    QTextTable *table(int rows, const QList<double> &widths_mm, QTextTableFormat format)
    {
        // After a paragraph the cursor stands in a block with text, so an empty one is opened for
        // the table. When _first is set, the current block is already empty and is reused.
        if (!_first)
            flat_block(true);
        // The pending gap adds to the margin the caller set: 6 mm of space before a rule with 0
        // above gives about 22.7 pixels.
        format.setTopMargin(format.topMargin() + take_space());
        QList<QTextLength> lengths;
        for (const double width : widths_mm)
            lengths.append(QTextLength(QTextLength::FixedLength, mm(width)));
        format.setColumnWidthConstraints(lengths);
        format.setCellSpacing(0);
        format.setBorderCollapse(true);
        QTextTable *table = _cursor.insertTable(rows, static_cast<int>(widths_mm.size()), format);
        // insertTable leaves the cursor inside the first cell. Without this move the following
        // content would be written into the table.
        _cursor.movePosition(QTextCursor::End);
        flat_block(false);
        // The block behind the table is empty, so the next paragraph or table may take it over.
        _first = true;
        return table;
    }

    // The blocks around a table hold nothing and take no height.
    void flat_block(bool insert)
    {
        QTextBlockFormat flat;
        flat.setLineHeight(0, QTextBlockFormat::FixedHeight);
        if (insert)
            _cursor.insertBlock(flat);
        else
            _cursor.setBlockFormat(flat);
        _cursor.setBlockCharFormat(chars(1, TEXT));
    }

    // A full-width rule: a one-cell table drawing only its bottom border.
    void rule(double thickness_pt, const QColor &colour, double above_pt, double below_pt)
    {
        QTextTableFormat format;
        format.setBorder(0);
        format.setTopMargin(pt(above_pt));
        format.setBottomMargin(pt(below_pt));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // 174 mm is the full width between the page margins.
        QTextTable *t = table(1, {174.0}, format);
        QTextTableCellFormat cell;
        cell.setPadding(0);
        cell.setBorder(0);
        cell.setBottomBorder(pt(thickness_pt));
        cell.setBottomBorderBrush(colour);
        cell.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        QTextTableCell only = t->cellAt(0, 0);
        QTextCursor c = only.firstCursorPosition();
        QTextBlockFormat flat;
        flat.setLineHeight(0, QTextBlockFormat::FixedHeight);
        c.setBlockFormat(flat);
        c.setBlockCharFormat(chars(1, TEXT));
        // Comes last, because setting the block's char format afterwards would wipe the padding
        // and the border, as described at cell_text.
        only.setFormat(cell);
    }

    // Writes a cell's text with the given look. A cell keeps its own format in
    // the char format of its first block, so cells are formatted after their text.
    void cell_text(QTextTable *t, int row, int column, const QString &text, double size_pt, const QColor &colour,
        Qt::Alignment align) const
    {
        QTextCursor c = t->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat format;
        format.setAlignment(align);
        // Cell text leads at 1.2 times its size; the font's own line gap
        // would make the rows taller than the layout allows.
        format.setLineHeight(pt(size_pt * 1.2), QTextBlockFormat::FixedHeight);
        c.setBlockFormat(format);
        c.insertText(one_line(text), chars(size_pt, colour));
    }

private:
    QTextCursor _cursor;
    double take_space()
    {
        // Reading also clears the gap, so it is applied once and not repeated before later blocks.
        const double space = _pending_space;
        _pending_space = 0;
        return space;
    }

    QString _font;
    // True while the cursor stands in an empty block that the next content may use: at the start
    // of the document and after each table.
    bool _first = true;
    // In 96 dpi pixels. Several space() calls add up until a paragraph or table takes the sum.
    double _pending_space = 0;
};

// Phone, tax id and email share one line, set apart by full-width spaces; address and owner get a
// line each. Empty fields are left out, so a blank profile yields an empty list and the header
// shows just the shop name or its placeholder.
QStringList shop_detail_lines(const ShopProfile &shop)
{
    QStringList items;
    if (!shop.phone.isEmpty())
        items << Tr::tr("電話：%1").arg(shop.phone);
    if (!shop.tax_id.isEmpty())
        items << Tr::tr("統編：%1").arg(shop.tax_id);
    if (!shop.email.isEmpty())
        items << Tr::tr("Email：%1").arg(shop.email);
    QStringList lines;
    if (!items.isEmpty())
        lines << items.join(IDEOGRAPHIC_SPACE);
    if (!shop.address.isEmpty())
        lines << Tr::tr("地址：%1").arg(shop.address);
    if (!shop.owner.isEmpty())
        lines << Tr::tr("負責人：%1").arg(shop.owner);
    return lines;
}

void build_header(
    Layout &layout, const QString &title, const ShopProfile &shop, const QString &order_no, const QDate &today)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(0);
    // 58 and 42 percent of the 174 mm: shop details on the left, document details on the right.
    QTextTable *t = layout.table(1, {100.92, 73.08}, format);
    QTextCursor left = t->cellAt(0, 0).firstCursorPosition();
    bool first = true;
    layout.paragraph(left, first, SHOP_NAME,
        shop.shop_name.isEmpty() ? Tr::tr("（未設定店名，請至設定→店家資料填寫）") : shop.shop_name);
    for (const QString &line : shop_detail_lines(shop))
        layout.paragraph(left, first, SHOP_DETAILS, line);

    QTextCursor right = t->cellAt(0, 1).firstCursorPosition();
    // The right cell begins with an empty block of its own, so the flag must be set again;
    // otherwise the title would start one line too low.
    first = true;
    layout.paragraph(right, first, DOC_TITLE, title);
    layout.paragraph(right, first, HEADER_DETAILS, Tr::tr("工單號：%1").arg(order_no));
    layout.paragraph(right, first, HEADER_DETAILS, Tr::tr("日期：%1").arg(today.toString(Qt::ISODate)));

    // Applied after the text, since the paragraphs above set the char format in which a cell keeps
    // its format.
    QTextTableCellFormat cell;
    cell.setVerticalAlignment(QTextCharFormat::AlignTop);
    cell.setPadding(0);
    for (int column = 0; column < 2; ++column)
        t->cellAt(0, column).setFormat(cell);
}

// A missing value and an empty string count the same: the line is not printed.
bool filled(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

void build_info(Layout &layout, const WorkOrder &order, const QString &customer_name, const QString &contact)
{
    // The contact depends on the name: without a customer name it is not printed, even when it is
    // given.
    if (!customer_name.isEmpty()) {
        layout.paragraph(INFO_LINE, Tr::tr("客戶：%1").arg(customer_name));
        if (!contact.isEmpty())
            layout.paragraph(INFO_LINE, Tr::tr("聯絡方式：%1").arg(contact));
    }
    if (filled(order.device))
        layout.paragraph(INFO_LINE, Tr::tr("機型 / 設備：%1").arg(*order.device));
    if (filled(order.imei))
        layout.paragraph(INFO_LINE, Tr::tr("IMEI / 序號：%1").arg(*order.imei));
    if (filled(order.fault))
        layout.paragraph(INFO_LINE, Tr::tr("故障描述：%1").arg(*order.fault));
    // warranty_start is dereferenced without a check of its own, so compute_warranty_expiry must
    // give no result when the start is missing.
    if (const auto expiry = compute_warranty_expiry(order.warranty_start, order.warranty_days)) {
        layout.paragraph(INFO_LINE,
            Tr::tr("保固：自 %1 起 %2 天，至 %3").arg(*order.warranty_start).arg(order.warranty_days).arg(*expiry));
    }
}

// One table per page, each with its header row; a part starts at each break.
QList<QTextTable *> build_parts(Layout &layout, const QList<QuoteLine> &lines, const QList<int> &breaks)
{
    const auto align = [](int column) {
        return column == 0 ? Qt::AlignLeft : Qt::AlignRight;
    };
    const QStringList headers {Tr::tr("品名"), Tr::tr("數量"), Tr::tr("單價"), Tr::tr("小計")};
    QList<QTextTable *> parts;
    for (qsizetype part = 0; part <= breaks.size(); ++part) {
        const int from = part == 0 ? 0 : breaks[part - 1];
        const int to = part == breaks.size() ? static_cast<int>(lines.size()) : breaks[part];
        QTextTableFormat format;
        format.setBorder(layout.pt(0.5));
        format.setBorderBrush(GRID);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setHeaderRowCount(1);
        if (part > 0)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // One row more than the lines, for the header; row 0 is the header and line from goes to
        // row 1.
        QTextTable *t = layout.table(to - from + 1, {88, 22, 30, 34}, format);

        // Call it after the row's cell_text calls, because text written later would overwrite the
        // cell format.
        const auto style_row = [&](int row, const QBrush &background) {
            for (int column = 0; column < 4; ++column) {
                QTextTableCellFormat cell;
                cell.setTopPadding(layout.pt(7));
                cell.setBottomPadding(layout.pt(7));
                cell.setLeftPadding(layout.pt(8));
                cell.setRightPadding(layout.pt(8));
                cell.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cell.setBackground(background);
                // Collapsed borders belong to the cells: a line under every row,
                // and the outer cells draw the box around the table.
                const double line = layout.pt(0.5);
                cell.setLeftBorder(column == 0 ? line : 0);
                cell.setRightBorder(column == 3 ? line : 0);
                cell.setTopBorder(row == 0 ? line : 0);
                cell.setBottomBorder(line);
                cell.setBorderBrush(GRID);
                cell.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                t->cellAt(row, column).setFormat(cell);
            }
        };
        for (int column = 0; column < 4; ++column)
            layout.cell_text(t, 0, column, headers[column], 10, ON_ACCENT, align(column));
        style_row(0, ACCENT);

        for (int i = from; i < to; ++i) {
            const QuoteLine &line = lines[i];
            const int row = i - from + 1;
            const QStringList texts {
                line.name, QString::number(line.qty), money(line.unit_price), money(line.subtotal())};
            for (int column = 0; column < 4; ++column)
                layout.cell_text(t, row, column, texts[column], 10, TEXT, align(column));
            // Odd lines counted from 1 carry the zebra background.
            style_row(row, i % 2 == 0 ? QBrush(ZEBRA) : QBrush(Qt::NoBrush));
        }
        parts.append(t);
    }
    return parts;
}

// Prints parts, labour and total. The parts sum is worked out here and the total by compute_total
// from the same lines, so a change to how lines are summed has to be made in both.
void build_totals(Layout &layout, const QList<QuoteLine> &lines, double labor_cost)
{
    double parts = 0.0;
    for (const QuoteLine &line : lines)
        parts += line.subtotal();
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    // The table is 36 + 48 = 84 mm wide, so right alignment leaves 90 mm free on its left.
    format.setAlignment(Qt::AlignRight);
    QTextTable *t = layout.table(3, {36, 48}, format);
    const QStringList labels {Tr::tr("料件小計"), Tr::tr("工資"), Tr::tr("總計")};
    const QStringList amounts {money(parts), money(labor_cost), money(compute_total(lines, labor_cost))};
    for (int row = 0; row < 3; ++row) {
        const bool last = row == 2;
        for (int column = 0; column < 2; ++column) {
            QTextTableCellFormat cell;
            cell.setTopPadding(layout.pt(last ? 6 : 4));
            cell.setBottomPadding(layout.pt(4));
            cell.setLeftPadding(0);
            cell.setRightPadding(0);
            cell.setBorder(0);
            // The grand total is set apart by a rule above it, extra top padding, larger type and
            // the accent colour.
            if (last) {
                cell.setTopBorder(layout.pt(1));
                cell.setTopBorderBrush(ACCENT);
                cell.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            }
            layout.cell_text(t, row, column, column == 0 ? labels[row] : amounts[row], last ? 13 : 10.5,
                last ? ACCENT : MUTED, column == 0 ? Qt::AlignLeft : Qt::AlignRight);
            t->cellAt(row, column).setFormat(cell);
        }
    }
}

// One row of label, blank, date label, blank. The table is returned so that the caller can measure
// where it ends on the page.
QTextTable *build_signature(Layout &layout, const QString &label)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    QTextTable *t = layout.table(1, {24, 67, 16, 67}, format);
    layout.cell_text(t, 0, 0, label, 10, TEXT, Qt::AlignLeft);
    layout.cell_text(t, 0, 2, Tr::tr("日期"), 10, TEXT, Qt::AlignLeft);
    for (int column = 0; column < 4; ++column) {
        QTextTableCellFormat cell;
        cell.setVerticalAlignment(QTextCharFormat::AlignBottom);
        cell.setTopPadding(layout.pt(10));
        cell.setBottomPadding(0);
        cell.setLeftPadding(0);
        cell.setRightPadding(0);
        cell.setBorder(0);
        // Columns 1 and 3 are the blanks to write on; their bottom border is the line, and bottom
        // alignment sets the labels level with it.
        if (column % 2 == 1) {
            cell.setBottomBorder(layout.pt(0.7));
            cell.setBottomBorderBrush(MUTED);
            cell.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        }
        t->cellAt(0, column).setFormat(cell);
    }
    return t;
}

// Anything but QUOTE gets the pick-up wording; render_quote_pdf has already turned away types
// other than QUOTE and REPAIR.
QString signature_label(const QString &doc_type)
{
    return doc_type == QUOTE ? Tr::tr("客戶確認簽名") : Tr::tr("取件人簽名");
}

}  // namespace

QString doc_title(const QString &doc_type)
{
    if (doc_type == QUOTE)
        return Tr::tr("估價單");
    if (doc_type == REPAIR)
        return Tr::tr("維修單");
    // An unknown type serves as its own translation key, so it comes back unchanged when no
    // translation exists.
    return Tr::tr(doc_type.toUtf8().constData());
}

// No rounding happens here, and an empty list gives the labour cost alone.
double compute_total(const QList<QuoteLine> &line_items, double labor_cost)
{
    double total = 0.0;
    for (const QuoteLine &line : line_items)
        total += line.subtotal();
    return total + labor_cost;
}

// Returns the path it was given. An unsupported type raises ValidationError before the disk is
// touched; a failure to open, paint or commit raises RuntimeError, and a file already at the path
// stays as it was.
QString render_quote_pdf(const QString &path, const QString &doc_type, const ShopProfile &shop,
    const WorkOrder &work_order, const QString &customer_name, const QList<QuoteLine> &line_items, double labor_cost,
    const QString &customer_contact, const QDate &today)
{
    if (doc_type != QUOTE && doc_type != REPAIR)
        throw ValidationError(Tr::tr("不支援的單據類型：%1").arg(doc_type));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString font = register_cjk_font();
    const QString title = doc_title(doc_type);

    // QPdfWriter reports nothing when its file fails; a QSaveFile does, and
    // replaces an existing file only with a complete document.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw RuntimeError(file.errorString());
    {
        // The inner block ends the writer's life before commit(). If something throws in here, the
        // QSaveFile is destroyed uncommitted and discards what was written.
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("%1 — %2").arg(title, work_order.order_no));
        writer.setCreator(QStringLiteral("Tolvane"));
        // Width and height exclude the margins, so this is the printable area, 174 by 261 mm in
        // writer pixels. It has to be read after setPageLayout.
        const QSizeF page(writer.width(), writer.height());

        // Starts from an empty document on each call, so it can be run again with other breaks
        // without leftovers from an earlier layout.
        const auto build = [&](const TableBreaks &breaks, QList<PagedTable> &tables) {
            auto doc = std::make_unique<QTextDocument>();
            // Measures text at the writer's resolution, so line and page breaks match what is
            // painted. The document margin is zero because the writer already keeps the page
            // margins.
            doc->documentLayout()->setPaintDevice(&writer);
            doc->setDocumentMargin(0);
            QFont base(font);
            base.setPointSizeF(10);
            doc->setDefaultFont(base);

            // One edit block: the layout runs once, not after every cell.
            QTextCursor edit(doc.get());
            edit.beginEditBlock();
            Layout layout(*doc, font);
            build_header(layout, title, shop, work_order.order_no, today);
            layout.rule(1.5, ACCENT, 6, 10);
            build_info(layout, work_order, customer_name, customer_contact);
            layout.space(layout.mm(5));
            QList<QTextTable *> parts;
            if (!line_items.isEmpty()) {
                // The parts table is the first and only breakable table, hence index 0. With no
                // breaks given, value(0) is an empty list and the table stays whole.
                parts = build_parts(layout, line_items, breaks.value(0));
                layout.space(layout.mm(4));
            }
            build_totals(layout, line_items, labor_cost);
            layout.space(layout.mm(12));
            QTextTable *signature = build_signature(layout, signature_label(doc_type));
            if (!shop.footer_note.isEmpty()) {
                layout.space(layout.mm(6));
                layout.rule(0.5, GRID, 0, 4);
                layout.paragraph(FOOTER, shop.footer_note);
            }
            edit.endEditBlock();
            // Set once the content is complete, so the pages are divided over the finished
            // document.
            doc->setPageSize(page);
            if (!parts.isEmpty()) {
                // The totals and the signature row print on the page of the last rows.
                QTextDocument *laid = doc.get();
                // The callback holds bare pointers. Returning doc moves the unique_ptr but not the
                // document, so they hold as long as the caller keeps the document, which also owns
                // the signature table.
                tables.append({parts, static_cast<int>(line_items.size()), 0, [laid, signature] {
                                   return laid->documentLayout()->frameBoundingRect(signature).bottom() - 1;
                               }});
            }
            return doc;
        };
        const std::unique_ptr<QTextDocument> laid_out = lay_out_pages(build);
        QTextDocument &doc = *laid_out;

        QPainter painter;
        if (!painter.begin(&writer))
            throw RuntimeError(Tr::tr("無法寫入 PDF 檔：%1").arg(path));
        const int pages = doc.pageCount();
        for (int i = 0; i < pages; ++i) {
            // The writer opens with its first page ready; calling newPage() for it too would put a
            // blank page in front.
            if (i > 0)
                writer.newPage();
            painter.save();
            // The pages lie below each other in one tall document. With a page height of 1000,
            // page index 2 is shifted up by 2000 and clipped to 2000 through 3000; save and
            // restore keep the shifts from adding up.
            painter.translate(0, -page.height() * i);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, page.height() * i, page.width(), page.height());
            context.palette.setColor(QPalette::Text, TEXT);
            doc.documentLayout()->draw(&painter, context);
            painter.restore();
        }
        // Finishes the PDF, so it must come before the writer goes away and the file is committed.
        painter.end();
    }
    // Puts the finished file in place of the old one; write errors from earlier on also surface
    // here.
    if (!file.commit())
        throw RuntimeError(file.errorString());
    return path;
}

}  // namespace tolvane
