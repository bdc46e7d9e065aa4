/*
 * Splits scanned text into serial numbers and checks such a list before it is stored.
 * validate_serials tests the list by itself first and asks the database last, one lookup per
 * number, and the first failed check throws. It compares the strings as given, so trimming is left
 * to parse_serials.
 */
#include "db/entries/purchase_serials.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/text_rules.h"

#include <QCoreApplication>
#include <QSet>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PurchaseView)
};
}  // namespace

namespace {

// Line boundaries as scanners and pasted text bring them: CR, LF, CR LF, the
// vertical tab and form feed, the file/group/record separators 0x1C-0x1E,
// NEL and the Unicode line and paragraph separators.
bool is_line_break(QChar ch)
{
    switch (ch.unicode()) {
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x1c:
    case 0x1d:
    case 0x1e:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

}  // namespace

QStringList parse_serials(const QString &text)
{
    QStringList serials;
    qsizetype start = 0;
    // Reads start by reference, so the loop must move it on only after the call.
    const auto take = [&](qsizetype end) {
        const QString line = trimmed_text(QStringView(text).sliced(start, end - start));
        if (!line.isEmpty())
            serials.append(line);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!is_line_break(text[i]))
            continue;
        // CR LF needs no case of its own: in "A1\r\nB2" the LF ends an empty line, which is
        // dropped, leaving A1 and B2.
        take(i);
        start = i + 1;
    }
    // The last line has no break to end it; after a trailing break this slice is empty and adds
    // nothing.
    take(text.size());
    return serials;
}

QStringList validate_serials(Repositories &repos, const QStringList &serials, int quantity)
{
    if (serials.size() != quantity)
        throw ValidationError(fill_named(Tr::tr("序號台數（{count}）需與進貨數量（{quantity}）一致"),
            {{u"count", QString::number(serials.size())}, {u"quantity", QString::number(quantity)}}));
    const QSet<QString> distinct(serials.begin(), serials.end());
    // The set drops repeats: A1, A1, B2 leaves 2 against 3 and is refused.
    if (distinct.size() != serials.size())
        throw ValidationError(Tr::tr("序號有重複，請確認每台序號唯一"));
    for (const QString &serial_no : serials) {
        if (repos.serial.get_by_serial(serial_no))
            throw ValidationError(fill_named(Tr::tr("序號「{serial_no}」已存在"), {{u"serial_no", serial_no}}));
    }
    return serials;
}

}  // namespace tolvane
