#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tolvane {

class Repositories;

// The next SKU of template_text for the supplier and category chosen on the
// purchase form (year_month from today), skipping the reserved (staged) SKUs.
// Empty text whenever it cannot be rendered, so the user types the SKU.
QString render_template_sku(Repositories &repos, const QString &template_text, std::optional<qint64> supplier_id,
    const QString &category_name, const QSet<QString> &reserved = {}, const QDate &today = QDate::currentDate());

}  // namespace tolvane
