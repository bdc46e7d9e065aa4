#include "db/entries/stocktake_entry.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/text_rules.h"

#include <QCoreApplication>

#include <limits>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(StocktakeView)
};
}  // namespace

std::optional<InventoryTransaction> commit_stocktake(Repositories &repos, const StocktakeEntry &entry)
{
    UnitOfWork unit = repos.unit_of_work();
    // Against the books of this moment: earlier entries of the same submit count.
    const qint64 book = repos.stock.quantity_at(entry.item_id, entry.warehouse_id);
    const qint64 delta = qint64(entry.counted) - book;
    if (delta == 0)
        return std::nullopt;  // nothing to record, yet the count is done
    if (delta < std::numeric_limits<int>::min() || delta > std::numeric_limits<int>::max())
        throw ValidationError(Tr::tr("盤點差額超出可記錄的範圍"));
    MovementDetails details;
    details.reason = text_or_null(entry.note);
    details.operator_ = text_or_null(entry.operator_);
    details.warehouse_id = entry.warehouse_id;
    const InventoryTransaction row = repos.txn.record_adjustment(entry.item_id, int(delta), details);
    repos.field_option.remember(FIELD_OPERATOR, entry.operator_);
    unit.commit();
    return row;
}

}  // namespace tolvane
