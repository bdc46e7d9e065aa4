#pragma once

#include "models/shop_profile.h"
#include "services/purchase_suggestion.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tolvane {

// Writes the A4 purchase-suggestion sheet for the groups and returns the path
// written. The file is replaced only when the whole sheet was written (parent
// folders are made); any failure raises RuntimeError and leaves an earlier
// file as it was.
QString render_purchase_suggestion_pdf(
    const QString &path, const ShopProfile &shop, const QList<SupplierGroup> &groups, const QDate &generated_date);

}  // namespace tolvane
