/*
 * Converts three enums to fixed lowercase texts and back, with one table per enum serving both
 * directions. The public functions choose a table and pass it to a template, text_of for writing
 * or member_of for reading. The two differ on failure: a value without a row gives a null QString,
 * while an unknown text throws ValidationError.
 */
#include "models/enums.h"

#include "models/errors.h"

#include <utility>

namespace tolvane {

namespace {

template <typename E, std::size_t N> QString text_of(const std::array<std::pair<E, const char *>, N> &table, E value)
{
    for (const auto &[member, text] : table) {
        if (member == value)
            return QString::fromLatin1(text);
    }
    return {};
}

// The match is exact, case included: "sale" gives SALE, while "Sale" throws with the message
// unknown transaction type: 'Sale'.
template <typename E, std::size_t N>
E member_of(const std::array<std::pair<E, const char *>, N> &table, QAnyStringView text, const char *kind)
{
    for (const auto &[member, member_text] : table) {
        if (text == QLatin1StringView(member_text))
            return member;
    }
    // Only a corrupt row or a faulty caller gets here; the message is for the log.
    throw ValidationError(QStringLiteral("unknown %1: '%2'").arg(QLatin1StringView(kind), text.toString()));
}

// A new member needs a row here as well as in the enum; without one to_text gives an empty text,
// which txn_type_from_text then refuses. Changing a text makes values stored under the old one
// unreadable.
constexpr std::array<std::pair<TxnType, const char *>, 5> TXN_TYPE_TEXTS {{
    {TxnType::PURCHASE, "purchase"},
    {TxnType::SALE, "sale"},
    {TxnType::ADJUST, "adjust"},
    {TxnType::SCRAP, "scrap"},
    {TxnType::TRANSFER, "transfer"},
}};

constexpr std::array<std::pair<WorkOrderStatus, const char *>, 3> WORK_ORDER_STATUS_TEXTS {{
    {WorkOrderStatus::OPEN, "open"},
    {WorkOrderStatus::REPAIRING, "repairing"},
    {WorkOrderStatus::CLOSED, "closed"},
}};

constexpr std::array<std::pair<BarcodeType, const char *>, 2> BARCODE_TYPE_TEXTS {{
    {BarcodeType::CODE128, "code128"},
    {BarcodeType::QR, "qr"},
}};

}  // namespace

QString to_text(TxnType value)
{
    return text_of(TXN_TYPE_TEXTS, value);
}

QString to_text(WorkOrderStatus value)
{
    return text_of(WORK_ORDER_STATUS_TEXTS, value);
}

QString to_text(BarcodeType value)
{
    return text_of(BARCODE_TYPE_TEXTS, value);
}

TxnType txn_type_from_text(QAnyStringView text)
{
    return member_of(TXN_TYPE_TEXTS, text, "transaction type");
}

WorkOrderStatus work_order_status_from_text(QAnyStringView text)
{
    return member_of(WORK_ORDER_STATUS_TEXTS, text, "work order status");
}

BarcodeType barcode_type_from_text(QAnyStringView text)
{
    return member_of(BARCODE_TYPE_TEXTS, text, "barcode type");
}

}  // namespace tolvane
