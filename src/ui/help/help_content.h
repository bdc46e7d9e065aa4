#pragma once

#include <QString>
#include <array>

// The help text of each screen (context "Help") and its HTML form for the
// help panel and section headers.
namespace tolvane {

inline const QString HELP_LINE_HEIGHT = QStringLiteral("150%");

struct HelpEntry {
    const char *key;
    const char *source;  // marked for translation, translated when shown
};

// A lead paragraph, one "•" item per line, a closing paragraph.
extern const std::array<HelpEntry, 14> HELP_CONTENT;

// The translated help text of a key; empty for an empty or unknown key.
QString help_body(const QString &key);

// One paragraph per non-empty line, "•" lines with a hanging bullet. Not
// escaped: the texts are our own literals and may carry inline markup.
QString format_help_html(const QString &text);

}  // namespace tolvane
