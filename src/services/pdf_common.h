#pragma once

#include <QLatin1StringView>
#include <QString>

#include <QList>

#include <functional>
#include <memory>

class QTextDocument;
class QTextTable;

namespace tolvane {

// The family every PDF text asks for once the Chinese font is registered.
inline constexpr QLatin1StringView CJK_FONT_NAME {"TolvaneCJK"};
// The family of the face registered for it when its character map could be
// mended; the file's own family otherwise.
inline constexpr QLatin1StringView CJK_TEXT_FAMILY {"Tolvane CJK Text"};
// Used when registration fails; Chinese text then lacks glyphs.
inline constexpr QLatin1StringView FALLBACK_FONT {"Helvetica"};

// Registers the configured label font (resolved for this machine) under
// CJK_FONT_NAME and returns the name to use: CJK_FONT_NAME, or FALLBACK_FONT
// when the file is missing or unusable. Success holds for the rest of the
// process; a failure is not remembered, so the next call tries again.
QString register_cjk_font();
// The same with an explicit font file.
QString register_cjk_font(const QString &font_path);

// A table printed as one table per page, each with the header row first.
struct PagedTable {
    QList<QTextTable *> parts;
    int data_rows = 0;  // over all parts, header rows not counted
    // Trailing rows that never start a page on their own (a subtotal).
    int keep_last = 0;
    // A document y that must fall on the page of the last rows (the end of
    // the totals that follow); none when nothing has to.
    std::function<double()> tail {};
};

// Data rows at which each table starts a new part (a new page), in order.
using TableBreaks = QList<QList<int>>;

// Builds a document whose tables are split where `breaks` says, filling
// `tables` in document order; its page size set.
using PagedBuild = std::function<std::unique_ptr<QTextDocument>(const TableBreaks &breaks, QList<PagedTable> &tables)>;

// Builds and lays the document out until each part fits on its page, no
// page holds only the header and the kept rows, and each tail shares the page
// of its table's last rows (rows move to the next page until it does, as far
// as a page can hold them). Qt's own breaks inside a table stretch the row
// at the break to the page end and leave the table open there.
std::unique_ptr<QTextDocument> lay_out_pages(const PagedBuild &build);

// Amount text on PDFs: format_amount without decimals ("$ 1,234").
QString money(double value);

}  // namespace tolvane
