#pragma once

#include "models/records.h"
#include "models/shop_profile.h"

#include <QDate>
#include <QLatin1StringView>
#include <QList>
#include <QString>

namespace tolvane {

// Document type codes; people only see the titles.
inline constexpr QLatin1StringView QUOTE {"quote"};
inline constexpr QLatin1StringView REPAIR {"repair"};

// One line of the parts table as printed.
struct QuoteLine {
    QString name {};
    qint64 qty = 0;
    double unit_price = 0.0;

    double subtotal() const { return static_cast<double>(qty) * unit_price; }
    bool operator==(const QuoteLine &) const = default;
};

// "估價單" or "維修單"; an unknown code comes back as itself.
QString doc_title(const QString &doc_type);

double compute_total(const QList<QuoteLine> &line_items, double labor_cost);

// Writes the quote or repair order of one work order as an A4 PDF and returns
// the path. Throws ValidationError for an unknown type before the file is
// touched, and RuntimeError with the writer's error text when the file cannot
// be written; an existing file is replaced only by a complete document.
QString render_quote_pdf(const QString &path, const QString &doc_type, const ShopProfile &shop,
    const WorkOrder &work_order, const QString &customer_name, const QList<QuoteLine> &line_items, double labor_cost,
    const QString &customer_contact = {}, const QDate &today = QDate::currentDate());

}  // namespace tolvane
