#include "services/warranty.h"

#include <QRegularExpression>

namespace tolvane {

namespace {

// "YYYY-M-D" with ASCII digits only and nothing around it; absent otherwise.
std::optional<QDate> parse_date(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(*text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<QString> compute_warranty_expiry(const std::optional<QString> &warranty_start, int warranty_days)
{
    if (warranty_days <= 0)
        return std::nullopt;
    const auto start = parse_date(warranty_start);
    if (!start)
        return std::nullopt;
    const QDate expiry = start->addDays(warranty_days);
    // Past year 9999 a date has no "YYYY-MM-DD" form; such a start is no real date anyway.
    if (!expiry.isValid() || expiry.year() > 9999)
        return std::nullopt;
    return expiry.toString(Qt::ISODate);
}

std::optional<QString> warranty_status(const std::optional<QString> &expiry, const QDate &today, int soon_days)
{
    const auto expiry_day = parse_date(expiry);
    if (!expiry_day || !today.isValid())
        return std::nullopt;
    return warranty_status(*expiry_day, today, soon_days);
}

QString warranty_status(const QDate &expiry, const QDate &today, int soon_days)
{
    const qint64 days_left = today.daysTo(expiry);
    if (days_left < 0)
        return QString::fromLatin1(STATUS_EXPIRED);
    if (days_left <= soon_days)
        return QString::fromLatin1(STATUS_SOON);
    return QString::fromLatin1(STATUS_ACTIVE);
}

}  // namespace tolvane
