/*
 * Maps stored codes and enum values to display texts and tones. The tables keep untranslated
 * source strings; source_of finds one by code and tr_labels translates it at the moment of the
 * call. The enum overloads of the label functions go through to_text and the string version, so
 * both forms share one table and one fallback.
 */
#include "ui/kit/labels.h"

#include <QCoreApplication>
#include <QStringList>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Labels)
};
}  // namespace

namespace {

struct CodeLabel {
    const char *code;
    const char *source;
};

// QT_TRANSLATE_NOOP marks the text for extraction and leaves it as it is. Its context must match
// the one declared in Tr, or tr_labels finds no translation.
constexpr std::array<CodeLabel, 3> WORK_ORDER_STATUS_LABELS {{
    {"open", QT_TRANSLATE_NOOP("Labels", "待修")},
    {"repairing", QT_TRANSLATE_NOOP("Labels", "維修中")},
    {"closed", QT_TRANSLATE_NOOP("Labels", "結案")},
}};

constexpr std::array<CodeLabel, 5> TXN_TYPE_LABELS {{
    {"purchase", QT_TRANSLATE_NOOP("Labels", "進貨")},
    {"sale", QT_TRANSLATE_NOOP("Labels", "出貨")},
    {"adjust", QT_TRANSLATE_NOOP("Labels", "盤點調整")},
    {"scrap", QT_TRANSLATE_NOOP("Labels", "報廢")},
    {"transfer", QT_TRANSLATE_NOOP("Labels", "調撥")},
}};

constexpr std::array<CodeLabel, 3> WARRANTY_STATUS_LABELS {{
    {"active", QT_TRANSLATE_NOOP("Labels", "保固中")},
    {"soon", QT_TRANSLATE_NOOP("Labels", "即將到期")},
    {"expired", QT_TRANSLATE_NOOP("Labels", "已過保")},
}};

QString tr_labels(const char *source)
{
    return Tr::tr(source);
}

// Compares whole codes with case, so "Open" does not match "open". nullptr leaves the choice of
// fallback to the caller.
template <std::size_t N> const char *source_of(const std::array<CodeLabel, N> &table, const QString &code)
{
    for (const CodeLabel &entry : table) {
        if (code == QLatin1StringView(entry.code))
            return entry.source;
    }
    return nullptr;
}

}  // namespace

QString work_order_status_label(const QString &status)
{
    const char *source = source_of(WORK_ORDER_STATUS_LABELS, status);
    return source ? tr_labels(source) : status;
}

QString work_order_status_label(WorkOrderStatus status)
{
    return work_order_status_label(to_text(status));
}

QString txn_type_label(const QString &type)
{
    const char *source = source_of(TXN_TYPE_LABELS, type);
    return source ? tr_labels(source) : type;
}

QString txn_type_label(TxnType type)
{
    return txn_type_label(to_text(type));
}

QString active_status_label(bool is_active)
{
    return is_active ? tr_labels(QT_TRANSLATE_NOOP("Labels", "啟用")) : tr_labels(QT_TRANSLATE_NOOP("Labels", "停用"));
}

// Unlike the other code labels, an unknown status is not shown as stored.
QString warranty_status_label(const QString &status)
{
    const char *source = source_of(WARRANTY_STATUS_LABELS, status);
    return source ? tr_labels(source) : PLACEHOLDER_DASH;
}

// The order is fixed, supplier first.
QString partner_roles_label(bool is_supplier, bool is_customer)
{
    QStringList roles;
    if (is_supplier)
        roles << tr_labels(QT_TRANSLATE_NOOP("Labels", "供應商"));
    if (is_customer)
        roles << tr_labels(QT_TRANSLATE_NOOP("Labels", "客戶"));
    return roles.isEmpty() ? PLACEHOLDER_DASH : roles.join(QStringLiteral("・"));
}

// TRANSFER has the tone "neutral" too, so the result does not tell a match from the fallback.
QString txn_type_tone(TxnType type)
{
    for (const auto &[member, tone] : TXN_TYPE_TONES) {
        if (member == type)
            return QString::fromLatin1(tone);
    }
    return QStringLiteral("neutral");
}

// Converts each member with to_text instead of parsing the code, so an unknown code simply runs
// off the end of the table.
QString txn_type_tone(const QString &type)
{
    for (const auto &[member, tone] : TXN_TYPE_TONES) {
        if (to_text(member) == type)
            return QString::fromLatin1(tone);
    }
    return QStringLiteral("neutral");
}

}  // namespace tolvane
