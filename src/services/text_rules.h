#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tolvane {

// White space as the program means it wherever input is trimmed or tested:
// Unicode spaces and line breaks plus the separators 0x1C to 0x1F, which some
// barcode scanners send around their data.
bool is_white_space(char32_t ch);

// text without leading and trailing white space (is_white_space).
QString trimmed_text(QStringView text);

// True when text is empty or white space only.
bool is_blank(QStringView text);

// Fills "{key}" fields of a message (a translated text) in one pass, so a
// value that itself holds "{other}" is never filled again. Unknown fields stay.
QString fill_named(const QString &text, std::initializer_list<std::pair<QStringView, QString>> values);

// A column value from a text: empty means null. The text is taken as it is.
std::optional<QString> text_or_null(const QString &text);

// Length in Unicode code points (a character outside the BMP counts once).
qsizetype code_point_count(QStringView text);

}  // namespace tolvane
