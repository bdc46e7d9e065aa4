#pragma once

#include <QLatin1StringView>
#include <QString>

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

// Amount text on PDFs: format_amount without decimals ("$ 1,234").
QString money(double value);

}  // namespace tolvane
