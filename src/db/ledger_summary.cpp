/*
 * Keeps running totals of the stock ledger so that reports need not sum it. Triggers built from
 * SQL text adjust two tables on inserts, deletes and relevant updates, but only while the single
 * row of summary_ledger exists; that row switches the whole scheme on. ensure_ledger_summary sets
 * up tables and triggers, compute_ledger_summary works the figures out from the ledger, and
 * store_ledger_summary writes them, refusing when rows came or went meanwhile.
 * forget_ledger_summary removes the row and so stops the triggers. Callers need
 * ledger_summary_current before reading, since missing totals come back as zeros.
 */
#include "db/ledger_summary.h"

#include "db/repository/sql_values.h"

#include <QHash>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <map>
#include <string>

namespace tolvane {

namespace {

constexpr char SQL_ITEM_TABLE[] = "CREATE TABLE IF NOT EXISTS summary_item_figures ("
                                  " item_id INTEGER PRIMARY KEY,"
                                  " txn_rows INTEGER NOT NULL DEFAULT 0,"
                                  " stock_qty INTEGER NOT NULL DEFAULT 0,"
                                  " cost_amount REAL NOT NULL DEFAULT 0,"
                                  " cost_quantity INTEGER NOT NULL DEFAULT 0,"
                                  " last_sale TEXT,"
                                  " last_scrap TEXT)";
// The CHECK on id allows one row at most, so UPDATE statements on this table need no WHERE clause.
constexpr char SQL_TOTALS_TABLE[] = "CREATE TABLE IF NOT EXISTS summary_ledger ("
                                    " id INTEGER PRIMARY KEY CHECK (id = 1),"
                                    " row_count INTEGER NOT NULL,"
                                    " max_id INTEGER NOT NULL,"
                                    " quantity_sum INTEGER NOT NULL,"
                                    " sale_revenue REAL NOT NULL,"
                                    " sale_cost REAL NOT NULL)";

// Whether row `r` (NEW or OLD) is a costed purchase, a sale, a scrap.
std::string costed(const std::string &r)
{
    return r + ".txn_type = 'purchase' AND " + r + ".unit_cost IS NOT NULL";
}

std::string latest_of(const std::string &r, const char *type)
{
    // MAX over no rows is NULL, so removing an item's only sale clears its last sale time.
    return std::string("(SELECT MAX(txn_at) FROM inventory_transactions WHERE txn_type = '") + type
        + "' AND item_id = " + r + ".item_id)";
}

// The effect of row r on the summary, added (sign "+") or taken away ("-").
// Taking a row away reads the item's latest sale or scrap again (one seek);
// with an update the ledger already holds the new row, so old then new is right.
std::string effect(const std::string &r, bool add)
{
    // The sign goes straight in front of a value in the SQL text: for a removed row "1" becomes
    // "-1" and "OLD.quantity" becomes "-OLD.quantity".
    const std::string s = add ? "" : "-";
    // Gives two pieces of SQL for one time column: the value to insert, and the assignment that
    // merges it when the item already has a row.
    auto last = [&](const char *column, const char *type) {
        // A new row offers its time only if it has the wanted type, else NULL. A comparison with
        // NULL is not true, so a purchase leaves last_sale as it was, and an older sale entered
        // late does not replace a newer one. Times are compared as text, which needs a format that
        // sorts by time.
        const std::string is_type = r + ".txn_type = '" + type + "'";
        if (add) {
            return std::pair {"CASE WHEN " + is_type + " THEN " + r + ".txn_at END",
                std::string(column) + " = CASE WHEN " + column + " IS NULL OR excluded." + column + " > " + column
                    + " THEN COALESCE(excluded." + column + ", " + column + ") ELSE " + column + " END"};
        }
        // A removed row of the type overwrites the column with the time read again, even when that
        // is NULL; a row of another type leaves it alone.
        return std::pair {"CASE WHEN " + is_type + " THEN " + latest_of(r, type) + " END",
            std::string(column) + " = CASE WHEN " + is_type + " THEN excluded." + column + " ELSE " + column + " END"};
    };
    const auto [sale_value, sale_merge] = last("last_sale", "sale");
    const auto [scrap_value, scrap_merge] = last("last_scrap", "scrap");
    const std::string sale = r + ".txn_type = 'sale'";
    // A sale of 3 pieces at 50 with a unit cost of 30 is held as quantity -3. Adding it gives
    // txn_rows +1, stock_qty -3, sale_revenue +150 and sale_cost +90; taking it away gives exactly
    // the opposite. max_id cannot be undone by arithmetic, so a removal looks it up in the ledger,
    // with 0 for an empty one. The upsert is needed because an item's first ledger row finds no
    // summary row.
    return "INSERT INTO summary_item_figures"
           " (item_id, txn_rows, stock_qty, cost_amount, cost_quantity, last_sale, last_scrap) VALUES ("
        + r + ".item_id, " + s + "1, " + s + r + ".quantity, CASE WHEN " + costed(r) + " THEN " + s + r
        + ".unit_cost * " + r + ".quantity ELSE 0.0 END, CASE WHEN " + costed(r) + " THEN " + s + r
        + ".quantity ELSE 0 END, " + sale_value + ", " + scrap_value
        + ") ON CONFLICT (item_id) DO UPDATE SET txn_rows = txn_rows + excluded.txn_rows,"
          " stock_qty = stock_qty + excluded.stock_qty, cost_amount = cost_amount + excluded.cost_amount,"
          " cost_quantity = cost_quantity + excluded.cost_quantity, "
        + sale_merge + ", " + scrap_merge + ";\n" + "UPDATE summary_ledger SET row_count = row_count "
        + (add ? "+" : "-") + " 1, quantity_sum = quantity_sum " + (add ? "+ " : "- ") + r + ".quantity, max_id = "
        + (add ? "MAX(max_id, " + r + ".id)" : std::string("COALESCE((SELECT MAX(id) FROM inventory_transactions), 0)"))
        + ", sale_revenue = sale_revenue + CASE WHEN " + sale + " AND " + r + ".unit_sell_price IS NOT NULL THEN " + s
        + "(-" + r + ".quantity * " + r + ".unit_sell_price) ELSE 0.0 END, sale_cost = sale_cost + CASE WHEN " + sale
        + " THEN " + s + "(-" + r + ".quantity * COALESCE(" + r + ".cogs_unit, 0)) ELSE 0.0 END;\n";
}

// Without the totals row (a rebuild pending) the triggers leave the tables alone.
constexpr char WHEN_KEPT[] = " WHEN EXISTS (SELECT 1 FROM summary_ledger)\nBEGIN\n";

std::string insert_trigger()
{
    return std::string("CREATE TRIGGER IF NOT EXISTS trg_summary_insert AFTER INSERT ON inventory_transactions")
        + WHEN_KEPT + effect("NEW", true) + "END";
}

std::string delete_trigger()
{
    return std::string("CREATE TRIGGER IF NOT EXISTS trg_summary_delete AFTER DELETE ON inventory_transactions")
        + WHEN_KEPT + effect("OLD", false) + "END";
}

std::string update_trigger()
{
    // The columns listed are those that effect reads, so editing a reason or a reference number
    // costs nothing here. A column newly used in effect has to join this list, or its edits would
    // leave the summary behind.
    return std::string("CREATE TRIGGER IF NOT EXISTS trg_summary_update AFTER UPDATE OF id, item_id, txn_type,"
                       " quantity, unit_cost, unit_sell_price, cogs_unit, txn_at ON inventory_transactions")
        + WHEN_KEPT + effect("OLD", false) + effect("NEW", true) + "END";
}

bool has_summary_tables(SQLite::Database &db)
{
    // Both tables must be there: preparing a statement against a missing one would raise, so
    // callers treat a half-made pair like none.
    SQLite::Statement query(db,
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('summary_ledger', "
        "'summary_item_figures')");
    query.executeStep();
    return query.getColumn(0).getInt() == 2;
}

LedgerFingerprint ledger_fingerprint(SQLite::Database &db, bool with_quantities)
{
    // Apart, so that COUNT(*) counts the entries of the smallest index alone
    // and MAX(id) is one seek; together they would read every row.
    LedgerFingerprint fingerprint;
    // With with_quantities false, quantity_sum stays 0. Such a fingerprint may be compared by rows
    // and max_id, but not with operator==.
    fingerprint.rows = db.execAndGet("SELECT COUNT(*) FROM inventory_transactions").getInt64();
    fingerprint.max_id = db.execAndGet("SELECT COALESCE(MAX(id), 0) FROM inventory_transactions").getInt64();
    if (with_quantities)
        fingerprint.quantity_sum
            = db.execAndGet("SELECT COALESCE(SUM(quantity), 0) FROM inventory_transactions").getInt64();
    return fingerprint;
}

std::optional<LedgerSummary> stored_totals(SQLite::Database &db)
{
    if (!has_summary_tables(db))
        return std::nullopt;
    SQLite::Statement query(
        db, "SELECT row_count, max_id, quantity_sum, sale_revenue, sale_cost FROM summary_ledger WHERE id = 1");
    // Tables without the row mean that a rebuild is pending, which callers handle just like
    // missing tables.
    if (!query.executeStep())
        return std::nullopt;
    LedgerSummary totals;
    totals.fingerprint = {query.getColumn(0).getInt64(), query.getColumn(1).getInt64(), query.getColumn(2).getInt64()};
    totals.sale_revenue = query.getColumn(3).getDouble();
    totals.sale_cost = query.getColumn(4).getDouble();
    return totals;
}

}  // namespace

void ensure_ledger_summary(SQLite::Database &db)
{
    db.exec(SQL_ITEM_TABLE);
    db.exec(SQL_TOTALS_TABLE);
    // IF NOT EXISTS keeps a trigger that is already there together with its old body, so a change
    // to effect reaches a file only after its old triggers have been dropped.
    db.exec(insert_trigger());
    db.exec(delete_trigger());
    db.exec(update_trigger());
    // An existing totals row is taken as it is, without a comparison with the ledger;
    // check_ledger_summary does that.
    if (stored_totals(db))
        return;
    SQLite::Statement any(db, "SELECT 1 FROM inventory_transactions LIMIT 1");
    if (any.executeStep())
        return;  // a ledger with rows waits for its rebuild
    // A savepoint: the caller may have a transaction open (clearing the shop).
    db.exec("SAVEPOINT empty_summary");
    try {
        // forget_ledger_summary leaves the item rows behind. They must go before the zero totals
        // switch the triggers on, or new rows would be added to old figures.
        db.exec("DELETE FROM summary_item_figures");
        db.exec("INSERT INTO summary_ledger (id, row_count, max_id, quantity_sum, sale_revenue, sale_cost)"
                " VALUES (1, 0, 0, 0, 0.0, 0.0)");
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released
        // as well.
        db.exec("ROLLBACK TO empty_summary");
        db.exec("RELEASE empty_summary");
        throw;
    }
    db.exec("RELEASE empty_summary");
}

void forget_ledger_summary(SQLite::Database &db)
{
    // The test avoids an error on a file without the tables. The item rows stay, stale, until a
    // later store or an ensure on an empty ledger clears them.
    if (has_summary_tables(db))
        db.exec("DELETE FROM summary_ledger");
}

bool ledger_summary_current(SQLite::Database &db)
{
    const std::optional<LedgerSummary> totals = stored_totals(db);
    if (!totals)
        return false;
    // An edited quantity changes neither the count nor the highest id, so only the sum in
    // check_ledger_summary can show such a difference.
    const LedgerFingerprint ledger = ledger_fingerprint(db, false);
    return totals->fingerprint.rows == ledger.rows && totals->fingerprint.max_id == ledger.max_id;
}

SummaryState check_ledger_summary(SQLite::Database &db)
{
    const std::optional<LedgerSummary> totals = stored_totals(db);
    if (!totals)
        return SummaryState::MISSING;
    return totals->fingerprint == ledger_fingerprint(db, true) ? SummaryState::CURRENT : SummaryState::STALE;
}

LedgerSummary compute_ledger_summary(SQLite::Database &db, const std::function<void(int, int)> &progress)
{
    // Each read from an index that covers it; one transaction, so all of
    // them see the same ledger.
    static constexpr const char *STEPS[] = {
        "SELECT item_id, COUNT(*), SUM(quantity) FROM inventory_transactions GROUP BY item_id",
        "SELECT item_id, SUM(unit_cost * quantity), SUM(quantity) FROM inventory_transactions"
        " WHERE txn_type = 'purchase' AND unit_cost IS NOT NULL GROUP BY item_id",
        "SELECT item_id, MAX(txn_at) FROM inventory_transactions WHERE txn_type = 'sale' GROUP BY item_id",
        "SELECT item_id, MAX(txn_at) FROM inventory_transactions WHERE txn_type = 'scrap' GROUP BY item_id",
        "SELECT TOTAL(-quantity * unit_sell_price), TOTAL(-quantity * COALESCE(cogs_unit, 0))"
        " FROM inventory_transactions WHERE txn_type = 'sale'",
    };
    // The five queries plus the fingerprint make six steps, so progress runs from (1, 6) to (6,
    // 6).
    constexpr int total = static_cast<int>(std::size(STEPS)) + 1;
    LedgerSummary summary;
    std::map<qint64, ItemSummary> items;
    // Creates the entry the first time an id is seen, so each query can fill its own fields
    // whichever items it returns; an item without sales simply keeps an empty last_sale.
    auto item = [&](qint64 id) -> ItemSummary & {
        ItemSummary &entry = items[id];
        entry.item_id = id;
        return entry;
    };
    // SQLite does not nest BEGIN, so the connection must have no transaction open. A plain BEGIN
    // takes no write lock.
    db.exec("BEGIN");
    try {
        for (int step = 0; step < total - 1; ++step) {
            SQLite::Statement query(db, STEPS[step]);
            while (query.executeStep()) {
                // For the last query column 0 is the revenue, not an id; the default case ignores
                // this value.
                const qint64 id = query.getColumn(0).getInt64();
                switch (step) {
                case 0:
                    item(id).txn_rows = query.getColumn(1).getInt64();
                    item(id).stock_qty = query.getColumn(2).getInt64();
                    break;
                case 1:
                    item(id).cost_amount = query.getColumn(1).getDouble();
                    item(id).cost_quantity = query.getColumn(2).getInt64();
                    break;
                case 2:
                    item(id).last_sale = column_optional_text(query.getColumn(1));
                    break;
                case 3:
                    item(id).last_scrap = column_optional_text(query.getColumn(1));
                    break;
                default:
                    // TOTAL gives 0.0 where SUM would give NULL for a ledger without sales. A sale
                    // without a sell price makes a NULL product, which is skipped, so the result
                    // agrees with the CASE in the triggers.
                    summary.sale_revenue = query.getColumn(0).getDouble();
                    summary.sale_cost = query.getColumn(1).getDouble();
                }
            }
            // Called inside the try block, so a callback that throws still ends the transaction
            // with a rollback.
            if (progress)
                progress(step + 1, total);
        }
        // Taken before COMMIT, so it describes the same ledger state as the sums;
        // store_ledger_summary relies on that to notice later rows.
        summary.fingerprint = ledger_fingerprint(db, true);
        db.exec("COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
    if (progress)
        progress(total, total);
    summary.items.reserve(static_cast<qsizetype>(items.size()));
    // The map is ordered by id, which gives the list the same order as stored_ledger_summary.
    for (auto &[id, entry] : items)
        summary.items.append(std::move(entry));
    return summary;
}

LedgerSummary stored_ledger_summary(SQLite::Database &db)
{
    // Without a totals row the totals are zero, yet item rows still in the table are returned
    // below.
    LedgerSummary summary = stored_totals(db).value_or(LedgerSummary {});
    if (!has_summary_tables(db))
        return summary;
    // The triggers leave a row of zeros for an item whose ledger rows are all gone. Skipping it
    // keeps the list comparable with a computed one, which has no entry for such an item.
    SQLite::Statement query(db,
        "SELECT item_id, txn_rows, stock_qty, cost_amount, cost_quantity, last_sale, last_scrap"
        " FROM summary_item_figures WHERE txn_rows <> 0 OR stock_qty <> 0 OR cost_quantity <> 0 ORDER BY item_id");
    while (query.executeStep()) {
        summary.items.append({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
            query.getColumn(2).getInt64(), query.getColumn(3).getDouble(), query.getColumn(4).getInt64(),
            column_optional_text(query.getColumn(5)), column_optional_text(query.getColumn(6))});
    }
    return summary;
}

bool store_ledger_summary(SQLite::Database &db, const LedgerSummary &summary)
{
    // IMMEDIATE takes the write lock before the comparison, so no other connection can add a
    // ledger row between the check and the commit.
    SQLite::Transaction txn(db, SQLite::TransactionBehavior::IMMEDIATE);
    const LedgerFingerprint ledger = ledger_fingerprint(db, false);
    // Returning without commit lets the transaction's destructor roll back.
    if (ledger.rows != summary.fingerprint.rows || ledger.max_id != summary.fingerprint.max_id)
        return false;
    db.exec("DELETE FROM summary_ledger");
    db.exec("DELETE FROM summary_item_figures");
    SQLite::Statement insert(db,
        "INSERT INTO summary_item_figures"
        " (item_id, txn_rows, stock_qty, cost_amount, cost_quantity, last_sale, last_scrap)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (const ItemSummary &item : summary.items) {
        // A statement that has run must be reset before new values can be bound.
        insert.reset();
        bind_all(insert, item.item_id, item.txn_rows, item.stock_qty, item.cost_amount, item.cost_quantity,
            item.last_sale, item.last_scrap);
        insert.exec();
    }
    SQLite::Statement totals(db,
        "INSERT INTO summary_ledger (id, row_count, max_id, quantity_sum, sale_revenue, sale_cost)"
        " VALUES (1, ?, ?, ?, ?, ?)");
    bind_all(totals, summary.fingerprint.rows, summary.fingerprint.max_id, summary.fingerprint.quantity_sum,
        summary.sale_revenue, summary.sale_cost);
    totals.exec();
    txn.commit();
    return true;
}

QList<ItemStockFigures> summary_item_figures(SQLite::Database &db, int part, int parts)
{
    // The same slices as StockRepository::list_item_figures, so a reload may
    // take some slices from here and others from the ledger.
    static constexpr char sql[]
        = "SELECT i.id, i.reorder_point, i.created_at, COALESCE(s.stock_qty, 0),"
          "  s.cost_amount / s.cost_quantity,"
          "  CASE WHEN s.last_sale IS NULL THEN s.last_scrap"
          "       WHEN s.last_scrap IS NULL OR s.last_sale >= s.last_scrap THEN s.last_sale ELSE s.last_scrap END"
          " FROM items AS i LEFT JOIN summary_item_figures AS s ON s.item_id = i.id"
          " WHERE i.is_active = 1 AND (i.id / 1024) % ?1 = ?2 ORDER BY i.id";
    return read_item_figures(db, sql, part, parts);
}

QList<ItemStockFigures> read_item_figures(SQLite::Database &db, const char *sql, int part, int parts)
{
    SQLite::Statement stmt(db, sql);
    // With 0 parts the modulo would be NULL and match no item; at least 1 makes part 0 the whole
    // list.
    bind_all(stmt, std::max(parts, 1), part);
    QList<ItemStockFigures> rows;
    while (stmt.executeStep()) {
        // Stock, column 3, goes before the creation time, column 2: the fields are filled by
        // position, so a new column in the SQL must not shift these numbers.
        rows.append({stmt.getColumn(0).getInt64(), stmt.getColumn(1).getInt(), stmt.getColumn(3).getInt64(),
            column_text(stmt.getColumn(2)), column_optional_real(stmt.getColumn(4)),
            column_optional_text(stmt.getColumn(5))});
    }
    return rows;
}

GrossMargin summary_gross_margin(SQLite::Database &db)
{
    // A sale without a sell price counts towards the cost but not the revenue, so it lowers the
    // margin. A missing totals row gives a margin of zero.
    const LedgerSummary totals = stored_totals(db).value_or(LedgerSummary {});
    return {totals.sale_revenue, totals.sale_cost, totals.sale_revenue - totals.sale_cost};
}

}  // namespace tolvane
