#include "services/pdf_common.h"

#include "config.h"
#include "services/money.h"
#include "services/pdf_text_face.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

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

QString money(double value)
{
    return format_amount(value, 0);
}

}  // namespace tolvane
