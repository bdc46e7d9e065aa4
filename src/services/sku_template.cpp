/*
 * Turns a SKU template into finished SKUs and does arithmetic on sequence numbers held as digit
 * strings. The parser cuts a template into literal and placeholder pieces; migration, validation
 * and resolving each walk those pieces and map legacy names to current ones on the way. Rendering
 * resolves the template into prefix, width and suffix, then puts the padded number between them.
 * Of these steps only validation throws for a bad template, so a caller that wants an error must
 * validate before resolving. No state is kept between calls.
 */
#include "services/sku_template.h"

#include "models/errors.h"
#include "services/text_rules.h"

#include <QChar>
#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <optional>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SkuTemplate)
};
}  // namespace

namespace {

// One piece of a template: literal text, or a placeholder "{name}" /
// "{name:width}" with its name and width digits exactly as written.
struct Piece {
    bool is_placeholder = false;
    QString text;  // the literal text, or the placeholder's name
    // Absent when no width was written, which resolve tells apart from "{seq:0}": the first gives
    // DEFAULT_SEQ_WIDTH, the second 0.
    std::optional<QString> width;
};

struct CodePoint {
    char32_t value;
    qsizetype length;  // UTF-16 units
};

CodePoint code_point_at(QStringView text, qsizetype i)
{
    const QChar ch = text[i];
    // An unpaired surrogate falls through as one unit, so a scan built on this moves forward on
    // any input. The caller makes sure that i is inside text.
    if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(ch, text[i + 1]), 2};
    return {ch.unicode(), 1};
}

bool is_decimal_digit(char32_t ch)
{
    return QChar::isDigit(ch);  // category Nd only: no superscripts or circled numbers
}

// End of a run of decimal digits starting at i.
qsizetype digits_end(QStringView text, qsizetype i)
{
    // Steps by whole code points because some decimal digits lie outside the BMP and take two
    // units. Returns i itself when no digit starts there, which parse uses to detect a missing
    // width.
    while (i < text.size()) {
        const CodePoint cp = code_point_at(text, i);
        if (!is_decimal_digit(cp.value))
            break;
        i += cp.length;
    }
    return i;
}

// Splits a template the way a left-to-right regex search for
// \{([^{}:]+)(?::(\d+))?\} does: no overlap, and a "{" that starts no
// placeholder is literal text. Braces and the colon are single UTF-16 units.
QList<Piece> parse(QStringView text)
{
    QList<Piece> pieces;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            qsizetype j = i + 1;
            // A second "{" also ends the name. In "{a{seq}" the first brace therefore fails and
            // "{a" becomes literal text, while "{seq}" is still found.
            while (j < text.size() && text[j] != u'{' && text[j] != u'}' && text[j] != u':')
                ++j;
            // Rejects an empty name, as in "{}", and a name that runs to the end of the text.
            if (j > i + 1 && j < text.size()) {
                std::optional<qsizetype> close;
                std::optional<QString> width;
                if (text[j] == u'}') {
                    close = j;
                } else if (text[j] == u':') {
                    const qsizetype end = digits_end(text, j + 1);
                    // The colon needs at least one digit and then the closing brace at once:
                    // "{seq:}" and "{seq:4x}" stay literal.
                    if (end > j + 1 && end < text.size() && text[end] == u'}') {
                        close = end;
                        width = text.sliced(j + 1, end - j - 1).toString();
                    }
                }
                if (close) {
                    // The literal gathered so far goes in first to keep the pieces in template
                    // order; the exchange leaves it empty for the next run.
                    if (!literal.isEmpty())
                        pieces.append(Piece {false, std::exchange(literal, {}), std::nullopt});
                    pieces.append(Piece {true, text.sliced(i + 1, j - i - 1).toString(), width});
                    i = *close + 1;
                    continue;
                }
            }
        }
        // Only one unit is taken, so after a failed "{" the search resumes right behind it and not
        // behind the text already looked at.
        literal += text[i];
        ++i;
    }
    if (!literal.isEmpty())
        pieces.append(Piece {false, literal, std::nullopt});
    return pieces;
}

QString canonical_name(const QString &name)
{
    // The match is exact; a name that is not a legacy one comes back unchanged, known or not, for
    // the caller to judge.
    for (const auto &[legacy, current] : LEGACY_PLACEHOLDERS) {
        if (name == legacy)
            return current.toString();
    }
    return name;
}

bool is_known(const QString &name)
{
    return std::find(KNOWN_PLACEHOLDERS.begin(), KNOWN_PLACEHOLDERS.end(), QStringView(name))
        != KNOWN_PLACEHOLDERS.end();
}

// Width digits as a number; saturates at MAX_SKU_LENGTH, so "{seq:999999999}"
// cannot ask for gigabytes of zeros.
int width_value(QStringView digits)
{
    int value = 0;
    for (qsizetype i = 0; i < digits.size();) {
        const CodePoint cp = code_point_at(digits, i);
        // Clamping at each step keeps value at 32 or below, so the product plus a digit is at most
        // 329 and cannot overflow. "40" gives 4, then min(32, 40) = 32.
        value = std::min(MAX_SKU_LENGTH, value * 10 + QChar::digitValue(cp.value));
        i += cp.length;
    }
    return value;
}

QString context_value(const QString &name, const SkuContext &context)
{
    if (name == PLACEHOLDER_SUPPLIER_CODE)
        return context.supplier_code;
    if (name == PLACEHOLDER_CATEGORY_CODE)
        return context.category_code;
    if (name == PLACEHOLDER_CATEGORY)
        return context.category;
    if (name == PLACEHOLDER_YEAR_MONTH)
        return context.year_month;
    // Reached by unknown names and by a second sequence.
    return {};
}

QString braced(QStringView name)
{
    return u'{' + name.toString() + u'}';
}

}  // namespace

QString migrate_template(const QString &template_text)
{
    QString out;
    for (const Piece &piece : parse(template_text)) {
        if (!piece.is_placeholder) {
            out += piece.text;
            continue;
        }
        out += u'{' + canonical_name(piece.text);
        // The width goes back as written, zeros included: "{流水號:04}" becomes "{seq:04}".
        if (piece.width)
            out += u':' + *piece.width;
        out += u'}';
    }
    return out;
}

void validate_template(const QString &template_text)
{
    int sequences = 0;
    for (const Piece &piece : parse(template_text)) {
        if (!piece.is_placeholder)
            continue;
        // Made canonical before counting, so "{流水號}{seq}" is two sequences.
        const QString name = canonical_name(piece.text);
        if (name == PLACEHOLDER_SEQ) {
            ++sequences;
        } else if (!is_known(name)) {
            QStringList known;
            for (const QStringView k : KNOWN_PLACEHOLDERS)
                known.append(braced(k));
            // Thrown from within the loop, while the sequence count is judged after it. The token
            // shows the name as the user typed it, legacy or not, without its width.
            throw ValidationError(fill_named(Tr::tr("未知的佔位符「{token}」——可用：{known}"),
                {{u"token", braced(piece.text)}, {u"known", known.join(Tr::tr("、", "list separator"))}}));
        }
    }
    if (sequences > 1) {
        throw ValidationError(fill_named(Tr::tr("「{token}」佔位符只能有一個"), {{u"token", braced(PLACEHOLDER_SEQ)}}));
    }
}

ResolvedTemplate resolve(const QString &template_text, const SkuContext &context)
{
    ResolvedTemplate resolved;
    for (const Piece &piece : parse(template_text)) {
        // Pieces go to the prefix until the first sequence and to the suffix from then on. With
        // supplier code AB, "{supplier_code}-{seq:4}-X" gives prefix "AB-", width 4 and suffix
        // "-X".
        QString &current = resolved.has_sequence ? resolved.suffix : resolved.prefix;
        if (!piece.is_placeholder) {
            current += piece.text;
            continue;
        }
        const QString name = canonical_name(piece.text);
        if (name == PLACEHOLDER_SEQ && !resolved.has_sequence) {
            resolved.has_sequence = true;
            resolved.width = piece.width ? width_value(*piece.width) : DEFAULT_SEQ_WIDTH;
            continue;
        }
        current += context_value(name, context);
    }
    return resolved;
}

QString render(const QString &template_text, const SkuContext &context, qint64 sequence)
{
    const ResolvedTemplate resolved = resolve(template_text, context);
    if (!resolved.has_sequence)
        return resolved.prefix;
    if (sequence < 0) {
        // The sign stays in front of the zeros, as zero padding of a signed number does.
        const QString digits = QString::number(sequence).mid(1);
        // The sign uses up one place of the width: -7 at width 4 becomes "-007". Cutting the sign
        // from the text also works for the lowest qint64, which has no positive counterpart. Width
        // 0 arrives as -1 and is clamped to 0.
        return compose_sequence_sku(resolved.prefix + u'-', digits, resolved.width - 1, resolved.suffix);
    }
    return compose_sequence_sku(resolved.prefix, QString::number(sequence), resolved.width, resolved.suffix);
}

QString compose_sequence_sku(const QString &prefix, QStringView digits, int pad_width, const QString &suffix)
{
    const qsizetype width = std::clamp<qsizetype>(pad_width, 0, MAX_SKU_LENGTH);
    // Digits that already fill the width give a difference of zero or less and get no padding:
    // 12345 at width 4 stays 12345.
    const qsizetype zeros = std::max<qsizetype>(0, width - digits.size());
    QString sku;
    sku.reserve(prefix.size() + zeros + digits.size() + suffix.size());
    sku += prefix;
    sku += QString(zeros, u'0');
    sku += digits;
    sku += suffix;
    return sku;
}

QString canonical_digits(QStringView text)
{
    if (text.isEmpty())
        return {};
    // Plain ASCII digits are the usual case, and a sequence scan meets every
    // SKU of its prefix: skip the code-point walk for them.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        qsizetype start = 0;
        // Stops before the last digit so that "000" leaves "0"; an empty result would mean that
        // the text is no number.
        while (start < text.size() - 1 && text[start] == u'0')
            ++start;
        return text.sliced(start).toString();
    }
    QString digits;
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint cp = code_point_at(text, i);
        if (!is_decimal_digit(cp.value))
            return {};
        const int value = QChar::digitValue(cp.value);
        // Zeros are dropped only until a digit has been kept, so "０１０" gives "10".
        if (!(digits.isEmpty() && value == 0))
            digits += QChar(u'0' + value);
        i += cp.length;
    }
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

int compare_digits(QStringView a, QStringView b)
{
    // Without leading zeros the longer string is the greater number, so "9" sorts before "10".
    // Uncanonical input breaks this: "007" would rank above "12". For equal lengths only the sign
    // of the result counts.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

QString increment_digits(QStringView digits)
{
    QString out = digits.toString();
    qsizetype i = out.size() - 1;
    // Trailing nines become zeros and the carry moves left: "199" gives "200". When i runs off the
    // front, as for "99", a new leading 1 makes "100".
    while (i >= 0 && out[i] == u'9') {
        out[i] = u'0';
        --i;
    }
    if (i < 0)
        out.prepend(u'1');
    else
        out[i] = QChar(out[i].unicode() + 1);
    return out;
}

}  // namespace tolvane
