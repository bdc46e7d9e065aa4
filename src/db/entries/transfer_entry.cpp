/*
 * Hands a staged transfer to the ledger and remembers its operator in the same unit of work. An
 * exception from record_transfer passes to the caller before the operator is remembered or
 * anything is committed.
 */
#include "db/entries/transfer_entry.h"

#include "db/repository/repositories.h"
#include "services/text_rules.h"

namespace tolvane {

QList<InventoryTransaction> commit_transfer(Repositories &repos, const TransferEntry &entry)
{
    UnitOfWork unit = repos.unit_of_work();
    TransferDetails details;
    details.operator_ = text_or_null(entry.operator_);
    // Null, not "": the ledger then writes its standard transfer reason.
    details.reason = text_or_null(entry.note);
    QList<InventoryTransaction> rows
        = repos.txn.record_transfer(entry.item_id, entry.quantity, entry.from_id, entry.to_id, details);
    repos.field_option.remember(FIELD_OPERATOR, entry.operator_);
    unit.commit();
    return rows;
}

}  // namespace tolvane
