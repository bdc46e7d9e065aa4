#include "db/entries/purchase_entry.h"

#include "db/entries/purchase_serials.h"
#include "db/repository/repositories.h"
#include "logging_setup.h"
#include "models/errors.h"
#include "services/attachments.h"
#include "services/text_rules.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <exception>
#include <optional>

Q_LOGGING_CATEGORY(lcPurchaseCommit, "ui.views.purchase.commit")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PurchaseView)
};

std::optional<double> amount_or_null(double amount)
{
    return amount == 0.0 ? std::nullopt : std::optional<double>(amount);
}

Item new_item(const PurchaseEntry &entry, std::optional<qint64> category_id)
{
    Item item;
    item.sku = entry.sku;
    item.name = entry.name;
    item.spec = text_or_null(entry.spec);
    item.category_id = category_id;
    item.default_supplier_id = entry.supplier_id;
    item.unit = entry.unit;
    item.location = text_or_null(entry.location);
    item.reorder_point = entry.reorder_point;
    item.sale_warranty_days = entry.sale_warranty_days;
    item.track_serial = entry.track_serial;
    return item;
}

// Runs body and logs what it throws: the purchase already stands.
template <class Body> void log_failure_of(const QString &what, Body &&body)
{
    try {
        body();
    } catch (...) {
        log_failure(lcPurchaseCommit(), what, std::current_exception());
    }
}

}  // namespace

CommittedPurchase commit_purchase(Repositories &repos, const PurchaseEntry &entry)
{
    UnitOfWork unit = repos.unit_of_work();
    // A stored SKU is a restock: the item stays as it is, retired or not.
    std::optional<Item> item = repos.item.get_by_sku(entry.sku);
    // A restock is staged without a name: should its SKU have changed since,
    // an item without a name must not be created from it.
    if (entry.name.isEmpty() && !item)
        throw ValidationError(fill_named(Tr::tr("找不到 SKU「{sku}」的料件，請重新掃描"), {{u"sku", entry.sku}}));
    // Checked again inside the unit: an entry committed earlier in the batch,
    // or another screen, may have stored one of the numbers since staging.
    if (!entry.serial_nos.isEmpty())
        validate_serials(repos, entry.serial_nos, entry.quantity);

    std::optional<qint64> category_id;
    if (!entry.category.isEmpty())
        category_id = repos.category.get_or_create(entry.category).id;

    if (!item)
        item = repos.item.add(new_item(entry, category_id));

    PurchaseDetails details;
    details.unit_cost = amount_or_null(entry.unit_cost);
    details.unit_sell_price = amount_or_null(entry.unit_sell_price);
    details.supplier_id = entry.supplier_id;
    details.reference_no = text_or_null(entry.reference_no);
    details.reason = text_or_null(entry.note);
    details.operator_ = text_or_null(entry.operator_);
    details.warehouse_id = entry.warehouse_id;
    const qint64 txn_id = *repos.txn.record_purchase(*item->id, entry.quantity, details).id;

    attach_serials(repos, *item->id, entry, txn_id);

    repos.field_option.remember(FIELD_UNIT, entry.unit);
    repos.field_option.remember(FIELD_LOCATION, entry.location);
    repos.field_option.remember(FIELD_OPERATOR, entry.operator_);
    unit.commit();

    attach_photos(repos, txn_id, entry.photo_paths);
    return CommittedPurchase {*item, repos.stock.quantity_of(*item->id)};
}

void attach_serials(Repositories &repos, qint64 item_id, const PurchaseEntry &entry, qint64 txn_id)
{
    if (!entry.serial_nos.isEmpty())
        repos.serial.add_many(item_id, entry.serial_nos, txn_id);
}

void attach_photos(Repositories &repos, qint64 txn_id, const QStringList &photo_paths)
{
    // The purchase is recorded already: filing its photos never fails it.
    for (const QString &source : photo_paths) {
        log_failure_of(QStringLiteral("到貨照片綁定失敗（進貨已登錄）：%1").arg(source), [&] {
            const QString relative = save_transaction_attachment_file(txn_id, source);
            try {
                repos.attachment.add_for_transaction(txn_id, relative);
            } catch (...) {
                // No row will ever show this file.
                log_failure_of(QStringLiteral("無法移除未綁定的到貨照片：%1").arg(relative),
                    [&] { delete_attachment_file(relative); });
                throw;
            }
        });
    }
}

}  // namespace tolvane
