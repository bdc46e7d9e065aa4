#pragma once

// The floors' ledger row: the columns the repository reads, turned into the
// same record, so a floor does the work the screen's data needs.

#include "raw_statement.h"

#include "models/enums.h"
#include "models/records.h"

namespace tolvane::bench {

inline constexpr char RAW_TXN_COLUMNS[]
    = "SELECT id, item_id, txn_type, quantity, unit_cost, unit_sell_price, cogs_unit, supplier_id,"
      " reference_no, work_order_id, customer_id, reason, operator, txn_at, warehouse_id, created_at"
      " FROM inventory_transactions ";

inline InventoryTransaction raw_txn(const RawStatement &r)
{
    InventoryTransaction t;
    t.id = r.i64(0);
    t.item_id = r.i64(1);
    t.txn_type = txn_type_from_text(r.text(2));
    t.quantity = int(r.i64(3));
    t.unit_cost = r.opt_f64(4);
    t.unit_sell_price = r.opt_f64(5);
    t.cogs_unit = r.opt_f64(6);
    t.supplier_id = r.opt_i64(7);
    t.reference_no = r.opt_text(8);
    t.work_order_id = r.opt_i64(9);
    t.customer_id = r.opt_i64(10);
    t.reason = r.opt_text(11);
    t.operator_ = r.opt_text(12);
    t.txn_at = r.opt_text(13);
    t.warehouse_id = r.opt_i64(14);
    t.created_at = r.opt_text(15);
    return t;
}

}  // namespace tolvane::bench
