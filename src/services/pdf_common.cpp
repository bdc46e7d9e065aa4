#include "services/pdf_common.h"

#include "config.h"
#include "services/money.h"
#include "services/pdf_text_face.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cmath>

namespace tolvane {
namespace {

// Registers the mended copy of the wanted face (see pdf_text_face) and
// returns its family, empty on any failure.
QString register_text_face(const QString &font_path, const QString &wanted)
{
    QFile file(font_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray face = pdf_text_face(file.readAll(), wanted, QString(CJK_TEXT_FAMILY));
    if (face.isEmpty())
        return {};
    const int id = QFontDatabase::addApplicationFontFromData(face);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return {};
    }
    return families.first();
}

}  // namespace

QString register_cjk_font()
{
    return register_cjk_font(config::resolve_font_path(QString(config::LABEL_FONT_PATH)));
}

QString register_cjk_font(const QString &font_path)
{
    // Qt cannot rename a face, so the name is a substitute for the family
    // registered; the PDF writer resolves it like any family.
    const QString name(CJK_FONT_NAME);
    if (!QFont::substitutes(name).isEmpty())
        return name;
    if (font_path.isEmpty() || !QFileInfo(font_path).isFile())
        return QString(FALLBACK_FONT);
    // A Noto CJK collection starts with its Japanese face; take the
    // Traditional Chinese one. Any other file: its first face.
    const QString wanted(config::CJK_FALLBACK_FAMILY);
    // The copy with its character map mended reads back as typed; the file
    // as it is still prints the same glyphs when the copy cannot be made.
    if (const QString family = register_text_face(font_path, wanted); !family.isEmpty()) {
        QFont::insertSubstitution(name, family);
        return name;
    }
    const int id = QFontDatabase::addApplicationFont(font_path);
    if (id < 0)
        return QString(FALLBACK_FONT);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return QString(FALLBACK_FONT);
    }
    QFont::insertSubstitution(name, families.contains(wanted) ? wanted : families.first());
    return name;
}

namespace {

int page_of(const QTextDocument &doc, double y)
{
    return static_cast<int>(std::floor(y / doc.pageSize().height()));
}

int row_page(const QTextDocument &doc, QTextTable *table, int row)
{
    const QTextBlock block = table->cellAt(row, 0).firstCursorPosition().block();
    return page_of(doc, doc.documentLayout()->blockBoundingRect(block).top());
}

// The first data row (over all parts) laid out on a later page than its
// part's header, or -1.
int overflowing_row(const QTextDocument &doc, const PagedTable &table)
{
    int counted = 0;
    for (QTextTable *part : table.parts) {
        const int header_rows = part->format().headerRowCount();
        const int page = row_page(doc, part, 0);
        for (int row = header_rows; row < part->rows(); ++row) {
            if (row_page(doc, part, row) != page)
                return counted + row - header_rows;
        }
        counted += part->rows() - header_rows;
    }
    return -1;
}

// A part whose break comes when the flow already stands on a fresh page
// (the previous part filled its page) would leave that page blank.
void drop_blank_pages(const QTextDocument &doc, const PagedTable &table)
{
    for (qsizetype i = 1; i < table.parts.size(); ++i) {
        QTextTable *before = table.parts[i - 1];
        QTextTable *part = table.parts[i];
        if (row_page(doc, part, 0) > row_page(doc, before, before->rows() - 1) + 1) {
            QTextTableFormat format = part->format();
            format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            part->setFormat(format);
        }
    }
}

}  // namespace

std::unique_ptr<QTextDocument> lay_out_pages(const PagedBuild &build)
{
    TableBreaks breaks;
    QList<bool> pulled;  // the table's last break was moved up for its tail
    // Each round adds or moves one break; the bound only guards odd layouts.
    for (int round = 0;; ++round) {
        QList<PagedTable> tables;
        std::unique_ptr<QTextDocument> doc = build(breaks, tables);
        if (round == 400 || doc->pageSize().height() <= 0)
            return doc;
        for (const PagedTable &table : tables)
            drop_blank_pages(*doc, table);
        breaks.resize(tables.size());
        pulled.resize(tables.size());
        bool changed = false;
        for (qsizetype i = 0; i < tables.size() && !changed; ++i) {
            const PagedTable &table = tables[i];
            QList<int> &at = breaks[i];
            const int previous = at.isEmpty() ? 0 : at.last();
            const int last_start = table.data_rows - 1 - table.keep_last;
            if (int row = overflowing_row(*doc, table); row >= 0) {
                row = std::min(row, last_start);
                if (row > previous) {
                    at.append(row);
                    pulled[i] = false;
                    changed = true;
                }
                continue;
            }
            QTextTable *last = table.parts.isEmpty() ? nullptr : table.parts.last();
            if (!last || !table.tail || page_of(*doc, table.tail()) == row_page(*doc, last, 0))
                continue;
            if (pulled[i]) {
                // One row more goes along; a part never ends up empty.
                if (at.last() - 1 > (at.size() > 1 ? at[at.size() - 2] : 0)) {
                    --at.last();
                    changed = true;
                }
            } else if (last_start > previous) {
                at.append(last_start);
                pulled[i] = true;
                changed = true;
            }
        }
        if (!changed)
            return doc;
    }
}

QString money(double value)
{
    return format_amount(value, 0);
}

}  // namespace tolvane
