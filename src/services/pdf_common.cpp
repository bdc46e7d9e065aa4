#include "services/pdf_common.h"

#include "config.h"
#include "services/money.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

namespace tolvane {

QString register_cjk_font()
{
    return register_cjk_font(config::resolve_font_path(QString(config::LABEL_FONT_PATH)));
}

QString register_cjk_font(const QString &font_path)
{
    // Qt cannot rename a face, so the name is a substitute for the family
    // registered from the file; the PDF writer resolves it like any family.
    const QString name(CJK_FONT_NAME);
    if (!QFont::substitutes(name).isEmpty())
        return name;
    if (font_path.isEmpty() || !QFileInfo(font_path).isFile())
        return QString(FALLBACK_FONT);
    const int id = QFontDatabase::addApplicationFont(font_path);
    if (id < 0)
        return QString(FALLBACK_FONT);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return QString(FALLBACK_FONT);
    }
    // A Noto CJK collection starts with its Japanese face; take the
    // Traditional Chinese one. Any other file: its first face.
    const QString wanted(config::CJK_FALLBACK_FAMILY);
    const QString family = families.contains(wanted) ? wanted : families.first();
    QFont::insertSubstitution(name, family);
    return name;
}

QString money(double value)
{
    return format_amount(value, 0);
}

}  // namespace tolvane
