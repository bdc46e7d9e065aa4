#pragma once

#include "models/records.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tolvane {

class Repositories;

// One staged stock-out: a sale (or parts issued to a repair) or a scrap.
struct OutboundEntry {
    qint64 item_id = 0;
    QString sku {};
    QString name {};
    bool is_sale = true;
    int quantity = 0;
    double sell_price = 0.0;  // 0 for scrap
    std::optional<qint64> work_order_id {};  // sale only
    QString customer_name {};  // trimmed; sale only
    QString reference_no {};
    QString operator_ {};
    QString note {};
    qint64 warehouse_id = 0;
    QString warehouse_name {};
    QList<qint64> serial_ids {};  // the picked units of a serial-tracked item

    bool operator==(const OutboundEntry &) const = default;
};

// Writes one entry in one unit of work and returns its sale or scrap row. The
// stock in the entry's warehouse and every picked unit are checked again
// before the first write, against this moment, so an entry committed earlier
// in the same batch counts; a failure writes nothing and throws the
// user-facing reason. sold_at ("yyyy-MM-dd") starts the sold units' warranty.
InventoryTransaction commit_outbound(Repositories &repos, const OutboundEntry &entry, const QString &sold_at);

// The message for a serial unit that is sold or scrapped already.
QString unit_not_in_stock_message(const QString &code);

}  // namespace tolvane
