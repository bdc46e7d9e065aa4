#include "services/warranty.h"

namespace tolvane {

namespace {

// Digits [from, to) of text as a number; -1 unless they are 1 to 4 ASCII digits.
int ascii_number(const QString &text, qsizetype from, qsizetype to)
{
    if (to <= from || to - from > 4)
        return -1;
    int value = 0;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "YYYY-M-D" with ASCII digits only and nothing around it; absent otherwise.
// Read by hand: lists parse thousands of these at every load.
std::optional<QDate> parse_date(const std::optional<QString> &text)
{
    if (!text || text->size() < 8 || text->size() > 10)
        return std::nullopt;
    const qsizetype first = text->indexOf(QLatin1Char('-'));
    const qsizetype second = first < 0 ? -1 : text->indexOf(QLatin1Char('-'), first + 1);
    if (first != 4 || second < 0 || second - first > 3)
        return std::nullopt;
    const int year = ascii_number(*text, 0, first);
    const int month = second - first - 1 <= 2 ? ascii_number(*text, first + 1, second) : -1;
    const int day = text->size() - second - 1 <= 2 ? ascii_number(*text, second + 1, text->size()) : -1;
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

}  // namespace

std::optional<QDate> warranty_expiry_date(const std::optional<QString> &warranty_start, int warranty_days)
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
    return expiry;
}

std::optional<QString> compute_warranty_expiry(const std::optional<QString> &warranty_start, int warranty_days)
{
    const auto expiry = warranty_expiry_date(warranty_start, warranty_days);
    if (!expiry)
        return std::nullopt;
    return expiry->toString(Qt::ISODate);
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
