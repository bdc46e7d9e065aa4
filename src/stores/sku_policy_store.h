#pragma once

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QString>

class QSettings;

namespace tolvane {

// How purchase entry proposes the SKU of a new item. A preference of this
// computer, kept in the settings store (not the database).
struct SkuPolicy {
    // The mode values, as stored under sku/mode.
    static constexpr QLatin1StringView SEQUENTIAL {"sequence"};  // prefix + next running number
    static constexpr QLatin1StringView RANDOM {"random"};  // prefix + 5 random letters or digits
    static constexpr QLatin1StringView NONE {"none"};  // left empty for typing or scanning
    static constexpr QLatin1StringView TEMPLATE {"template"};  // template_text rendered for the form

    QString prefix = QStringLiteral("PRT-");
    QString mode = QString(SEQUENTIAL);
    QString template_text = QStringLiteral("PRT-{seq:5}");  // "template" is a keyword

    bool auto_fill() const { return mode != NONE; }
    bool sequential() const { return mode == SEQUENTIAL; }
    bool uses_template() const { return mode == TEMPLATE; }

    bool operator==(const SkuPolicy &) const = default;
};

inline constexpr QLatin1StringView SKU_PREFIX_KEY {"sku/prefix"};
inline constexpr QLatin1StringView SKU_MODE_KEY {"sku/mode"};
inline constexpr QLatin1StringView SKU_TEMPLATE_KEY {"sku/template"};

// Reads without writing: a missing key gives its default, an empty or unknown
// mode reads as SEQUENTIAL, and legacy template placeholders are renamed in
// memory only. Every value is read as text.
SkuPolicy load_sku_policy(const QSettings &settings);
SkuPolicy load_sku_policy();  // the application's settings store

// Writes the three keys as they are; the caller validates first.
void save_sku_policy(const SkuPolicy &policy, QSettings &settings);
void save_sku_policy(const SkuPolicy &policy);

// Throws ValidationError (context SkuPolicy) for a prefix a Code 128 label
// cannot print: a character outside ASCII, or white space.
void validate_prefix(const QString &prefix);

}  // namespace tolvane
