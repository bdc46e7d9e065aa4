#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <optional>

// The Material Design Icons font, addressed by "mdi6.<name>" as in the
// @mdi/font package. Glyphs are painted tinted at whatever size is asked for.
namespace tolvane {

// The code point of "mdi6.<name>"; nullopt for an unknown name or a name
// without the "mdi6." prefix.
std::optional<char32_t> icon_code_point(QStringView name);

// The icon font, loaded from the program's resources on first use.
QFont icon_font();

// The glyph as text (a surrogate pair: the code points lie above U+FFFF);
// empty for an unknown name.
QString icon_glyph(QStringView name);

// A glyph icon in `color`. The disabled state uses `disabled` when valid, else
// the style's usual greyed form. An unknown name logs a warning and gives a
// null icon.
QIcon glyph_icon(const QString &name, const QColor &color, const QColor &disabled = QColor());

}  // namespace tolvane
