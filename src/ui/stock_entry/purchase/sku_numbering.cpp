/*
 * Turns the supplier and category chosen on the form into their stored codes and asks the item
 * repository for the next SKU of the template. The whole lookup runs inside guard_log, so a
 * failure is logged and the result stays empty. The reserved SKUs are passed through to the
 * numbering.
 */
#include "ui/stock_entry/purchase/sku_numbering.h"

#include "db/repository/repositories.h"
#include "services/text_rules.h"
#include "ui/kit/guard.h"

#include <QLoggingCategory>

namespace tolvane {

Q_LOGGING_CATEGORY(lcSkuNumbering, "ui.views.purchase.sku_numbering")

QString render_template_sku(Repositories &repos, const QString &template_text, std::optional<qint64> supplier_id,
    const QString &category_name, const QSet<QString> &reserved, const QDate &today)
{
    // A template that cannot be rendered proposes nothing.
    QString sku;
    guard_log(lcSkuNumbering(), QStringLiteral("無法依樣板產生 SKU"), [&] {
        QString supplier_code;
        if (supplier_id) {
            if (const auto supplier = repos.partner.get(*supplier_id))
                supplier_code = supplier->code.value_or(QString());
        }
        const QString category = trimmed_text(category_name);
        QString category_code;
        // A blank category skips the lookup. A blank, unstored or uncoded category leaves
        // category_code empty, and the numbering still receives the trimmed name.
        if (!category.isEmpty()) {
            if (const auto stored = repos.category.get_by_name(category))
                category_code = stored->code.value_or(QString());
        }
        sku = repos.item.next_templated_sku(
            template_text, supplier_code, category_code, category, today.toString(QStringLiteral("yyMM")), reserved);
    });
    return sku;
}

}  // namespace tolvane
