#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace tolvane {

// Warranty status codes (data, not display texts); absent means no warranty.
inline constexpr char STATUS_ACTIVE[] = "active";
inline constexpr char STATUS_SOON[] = "soon";
inline constexpr char STATUS_EXPIRED[] = "expired";
inline constexpr int SOON_DAYS_DEFAULT = 30;

// The expiry day as "YYYY-MM-DD": the start date plus warranty_days calendar
// days. Absent for no start, 0 days or fewer, or a start that is not a real
// date "YYYY-M-D" (a timestamp with a time of day included). Never throws.
std::optional<QString> compute_warranty_expiry(const std::optional<QString> &warranty_start, int warranty_days);
// The same expiry as a date.
std::optional<QDate> warranty_expiry_date(const std::optional<QString> &warranty_start, int warranty_days);

// "expired" after the expiry day, "soon" with soon_days or fewer left (the
// expiry day itself included), else "active"; absent without a readable expiry.
std::optional<QString> warranty_status(
    const std::optional<QString> &expiry, const QDate &today = QDate::currentDate(), int soon_days = SOON_DAYS_DEFAULT);

// The same rule on an expiry already parsed (lists cache it per row).
QString warranty_status(const QDate &expiry, const QDate &today, int soon_days = SOON_DAYS_DEFAULT);

}  // namespace tolvane
