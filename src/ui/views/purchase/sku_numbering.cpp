/*
 * Gathers the supplier code, category code and year-month a SKU template can need and lets the
 * item repository produce the next number.
 */
#include "ui/views/purchase/sku_numbering.h"

#include "db/repository/repositories.h"
#include "services/text_rules.h"

#include <exception>

namespace tolvane {

QString render_template_sku(Repositories &repos, const QString &template_text, std::optional<qint64> supplier_id,
    const QString &category_name, const QSet<QString> &reserved, const QDate &today)
{
    try {
        // No supplier, an unknown one or one without a code all leave this empty; the category
        // code behaves alike.
        QString supplier_code;
        if (supplier_id) {
            if (const auto supplier = repos.partner.get(*supplier_id))
                supplier_code = supplier->code.value_or(QString());
        }
        const QString category = trimmed_text(category_name);
        QString category_code;
        if (!category.isEmpty()) {
            if (const auto stored = repos.category.get_by_name(category))
                category_code = stored->code.value_or(QString());
        }
        // 5 March 2024 is passed as "2403".
        return repos.item.next_templated_sku(
            template_text, supplier_code, category_code, category, today.toString(QStringLiteral("yyMM")), reserved);
    } catch (const std::exception &) {
        // Callers get an empty string on failure, without a log entry.
        return QString();
    }
}

}  // namespace tolvane
