#pragma once

#include "models/ledger_reports.h"

#include <QList>
#include <QtGlobal>
#include <functional>

namespace SQLite {
class Database;
}

namespace tolvane {

// Tables of our own beside the ledger, kept by triggers in the transaction
// that writes it: per item its row count, stock, costed purchases and last
// sale and scrap times; for the whole ledger its fingerprint (rows, highest
// id, sum of quantities) and the sales' revenue and cost. The whole-ledger
// figures of the dashboard and the analytics board read them instead of
// summing millions of rows. They are not part of the base script, so a
// restore's check and older backups see the same tables as before.
//
// The summary is current while its one row of totals exists and matches the
// ledger; without that row the triggers do nothing and the readers sum the
// ledger, until a rebuild (on a worker) stores the row again.

struct LedgerFingerprint {
    qint64 rows = 0;
    qint64 max_id = 0;
    qint64 quantity_sum = 0;
    bool operator==(const LedgerFingerprint &) const = default;
};

struct ItemSummary {
    qint64 item_id = 0;
    qint64 txn_rows = 0;
    qint64 stock_qty = 0;
    double cost_amount = 0.0;  // unit_cost × quantity over the costed purchases
    qint64 cost_quantity = 0;
    std::optional<QString> last_sale {};
    std::optional<QString> last_scrap {};
    bool operator==(const ItemSummary &) const = default;
};

struct LedgerSummary {
    LedgerFingerprint fingerprint;
    QList<ItemSummary> items;  // by item id
    double sale_revenue = 0.0;
    double sale_cost = 0.0;
};

enum class SummaryState { CURRENT, MISSING, STALE };

// The summary's own step, after the schema step (which drops every trigger):
// creates the tables and triggers that are missing, and for an empty ledger
// stores its (empty) summary at once. Changes nothing on a current file.
void ensure_ledger_summary(SQLite::Database &db);

// Drops the totals row: readers go back to the ledger and the next check
// rebuilds. For a ledger changed while the triggers were away (an upgrade).
void forget_ledger_summary(SQLite::Database &db);

// Whether readers may use the summary: its totals row exists and its row
// count and highest id are the ledger's. Cheap (no pass over the rows).
bool ledger_summary_current(SQLite::Database &db);

// The start-up check, on a worker: also compares the sum of quantities,
// one pass over an index of the ledger.
SummaryState check_ledger_summary(SQLite::Database &db);

// The summary computed from the ledger alone, in one read transaction.
// progress(done, total) after each step; any connection, read-only will do.
LedgerSummary compute_ledger_summary(
    SQLite::Database &db, const std::function<void(int done, int total)> &progress = {});

// What the triggers keep, as stored now (by item id; no totals row: nullopt).
LedgerSummary stored_ledger_summary(SQLite::Database &db);

// Replaces the summary by `summary` in one transaction, unless the ledger has
// rows added or removed since it was computed: then false, nothing written.
bool store_ledger_summary(SQLite::Database &db, const LedgerSummary &summary);

// The dashboard's per-item figures (as StockRepository::list_item_figures)
// and the sales' revenue and cost, from the summary.
QList<ItemStockFigures> summary_item_figures(SQLite::Database &db, int part, int parts);
// Runs a per-item figures statement of that shape (id, reorder point,
// created at, stock, average cost, last outbound; ?1 parts, ?2 this part).
QList<ItemStockFigures> read_item_figures(SQLite::Database &db, const char *sql, int part, int parts);
GrossMargin summary_gross_margin(SQLite::Database &db);

}  // namespace tolvane
