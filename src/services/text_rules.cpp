/*
 * Holds the text helpers for trimming, blank tests, message fields and character counts. Trimming
 * and the blank test share one definition of white space, so a text is blank exactly when trimming
 * leaves nothing. The functions keep no state.
 */
#include "services/text_rules.h"

#include <QChar>

#include <algorithm>

namespace tolvane {

bool is_white_space(char32_t ch)
{
    return (ch >= 0x1C && ch <= 0x1F) || QChar::isSpace(ch);
}

QString trimmed_text(QStringView text)
{
    // Every white-space character is in the BMP, so UTF-16 units suffice here.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_white_space(text[begin].unicode()))
        ++begin;
    while (end > begin && is_white_space(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool is_blank(QStringView text)
{
    for (const QChar ch : text) {
        if (!is_white_space(ch.unicode()))
            return false;
    }
    return true;
}

QString fill_named(const QString &text, std::initializer_list<std::pair<QStringView, QString>> values)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            // The key runs to the nearest closing brace. In "{a {n}" the key "a {n" matches
            // nothing, so just its first brace is copied and "{n}" is still filled later.
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                const QStringView key = QStringView(text).sliced(i + 1, close - i - 1);
                const auto found
                    = std::find_if(values.begin(), values.end(), [&](const auto &entry) { return entry.first == key; });
                if (found != values.end()) {
                    out += found->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

std::optional<QString> text_or_null(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

qsizetype code_point_count(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is stepped over as one, while an unpaired half counts by itself: "a"
        // plus an emoji of two units gives 2.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++count;
    }
    return count;
}

}  // namespace tolvane
