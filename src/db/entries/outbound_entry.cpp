/*
 * Turns a staged stock-out into a ledger row and serial status changes inside one UnitOfWork. The
 * checks on stock and picked units come first, then the entry branches into scrap or sale, and
 * both branches meet again to remember the operator and commit. An exception on the way leaves
 * before unit.commit() is reached.
 */
#include "db/entries/outbound_entry.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/text_rules.h"

#include <QCoreApplication>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(OutboundView)
};
}  // namespace

QString unit_not_in_stock_message(const QString &code)
{
    return fill_named(Tr::tr("序號「{code}」已不在庫（已售出 / 報廢）"), {{u"code", code}});
}

InventoryTransaction commit_outbound(Repositories &repos, const OutboundEntry &entry, const QString &sold_at)
{
    UnitOfWork unit = repos.unit_of_work();
    const qint64 current = repos.stock.quantity_at(entry.item_id, entry.warehouse_id);
    // Only the chosen warehouse counts: with 3 here and 10 elsewhere, an entry of 4 is refused,
    // while one of 3 passes and empties it.
    if (entry.quantity > current) {
        throw ValidationError(fill_named(
            Tr::tr("「{warehouse}」庫存不足：目前庫存 {current}，無法出 {quantity}；請先盤點調整,或改由其他倉出庫。"),
            {{u"warehouse", entry.warehouse_name}, {u"current", QString::number(current)},
                {u"quantity", QString::number(entry.quantity)}}));
    }
    for (qint64 serial_id : entry.serial_ids) {
        const std::optional<ItemSerial> picked = repos.serial.get(serial_id);
        // A unit that is no longer found has no serial number to show, so the message names it by
        // its id, as in "#17".
        if (!picked)
            throw ValidationError(unit_not_in_stock_message(QStringLiteral("#") + QString::number(serial_id)));
        if (picked->status != QLatin1String(STATUS_IN_STOCK))
            throw ValidationError(unit_not_in_stock_message(picked->serial_no));
    }

    InventoryTransaction row;
    if (!entry.is_sale) {
        MovementDetails details;
        details.reason = text_or_null(entry.note);
        details.operator_ = text_or_null(entry.operator_);
        details.warehouse_id = entry.warehouse_id;
        row = repos.txn.record_scrap(entry.item_id, entry.quantity, details);
        for (qint64 serial_id : entry.serial_ids)
            repos.serial.mark_scrapped(serial_id);
    } else {
        std::optional<qint64> customer_id;
        // Without a name no partner is looked up or created, and the sale and its units get a null
        // customer.
        if (!entry.customer_name.isEmpty())
            customer_id = repos.partner.get_or_create(entry.customer_name, false, true).id;
        SaleDetails details;
        // A price of 0 goes to the ledger as null, meaning no price was given.
        details.unit_sell_price = entry.sell_price == 0.0 ? std::nullopt : std::optional<double>(entry.sell_price);
        details.reference_no = text_or_null(entry.reference_no);
        details.work_order_id = entry.work_order_id;
        details.customer_id = customer_id;
        details.reason = text_or_null(entry.note);
        details.operator_ = text_or_null(entry.operator_);
        details.warehouse_id = entry.warehouse_id;
        row = repos.txn.record_sale(entry.item_id, entry.quantity, details);
        // The sale row has to come first, because each unit is marked with its id; this relies on
        // record_sale returning a row whose id is set.
        for (qint64 serial_id : entry.serial_ids)
            repos.serial.mark_sold(serial_id, *row.id, customer_id, sold_at);
    }
    repos.field_option.remember(FIELD_OPERATOR, entry.operator_);
    unit.commit();
    return row;
}

}  // namespace tolvane
