/*
 * Records stock movements in the inventory_transactions ledger and answers questions about them.
 * Each record_ method checks its arguments, then works inside one write scope and stores through
 * insert_row, which returns the row as the database holds it. Quantities are signed, so stock is a
 * plain sum; goods leaving by sale, scrap or negative adjustment also store the average cost of
 * that moment. Rows are added and read here, not changed. The listings combine a shared SELECT
 * with a shared newest-first ending, and the reports aggregate in SQL or stream ordered rows.
 */
#include "db/repository/transaction_repository.h"

#include "db/ledger_summary.h"
#include "db/repository/mappers.h"
#include "db/repository/short_code.h"
#include "db/repository/sql_values.h"
#include "db/repository/stock_repository.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"
#include "services/analytics.h"
#include "services/costing.h"

#include <QHash>
#include <QSet>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

namespace {

// Stored on transfer rows when the caller gives no reason; ledger data, not a message.
const QString TRANSFER_REASON = QStringLiteral("倉庫調撥");
const QString TRANSFER_PREFIX = QStringLiteral("TRF-");

// Read by position in transaction_from_row, so the column order matters. The space at the end lets
// a WHERE clause follow directly.
constexpr char TXN_SELECT[]
    = "SELECT id, item_id, txn_type, quantity, unit_cost, unit_sell_price, cogs_unit, supplier_id,"
      " reference_no, work_order_id, customer_id, reason, operator, txn_at, warehouse_id, created_at"
      " FROM inventory_transactions ";

// Newest first, and deterministic among rows of the same second.
constexpr char NEWEST_FIRST[] = " ORDER BY txn_at DESC, id DESC LIMIT ?";

// The LIMIT placeholder comes after those in the given clause, so callers bind the limit last,
// even when the clause is empty.
std::string txn_query(const char *where)
{
    return std::string(TXN_SELECT) + where + NEWEST_FIRST;
}

// The history list's columns: names joined in, a partner's only while it has
// that role, and whether the row has a photo.
constexpr char LINE_SELECT[]
    = "SELECT t.id, t.txn_type, t.quantity, t.unit_cost, t.unit_sell_price, i.name, i.sku, c.name, s.name,"
      " w.order_no, t.operator, t.reason, t.reference_no, t.txn_at,"
      " EXISTS (SELECT 1 FROM attachments AS a WHERE a.inventory_transaction_id = t.id)"
      " FROM inventory_transactions AS t"
      " LEFT JOIN items AS i ON i.id = t.item_id"
      " LEFT JOIN partners AS c ON c.id = t.customer_id AND c.is_customer = 1"
      " LEFT JOIN partners AS s ON s.id = t.supplier_id AND s.is_supplier = 1"
      " LEFT JOIN work_orders AS w ON w.id = t.work_order_id ";
// The columns need the t. prefix here, because the joined tables have an id of their own.
constexpr char LINES_NEWEST_FIRST[] = " ORDER BY t.txn_at DESC, t.id DESC LIMIT ?";

// The counterpart of txn_query for joined rows; clauses passed in must name ledger columns through
// t., and the limit is again the last parameter.
std::string line_query(const char *where)
{
    return std::string(LINE_SELECT) + where + LINES_NEWEST_FIRST;
}

// Reads the columns of LINE_SELECT by position, so a column added there shifts the numbers here. A
// left join that finds no partner, item or work order gives NULL, which becomes an empty optional
// instead of dropping the line.
QList<TxnLine> txn_lines(SQLite::Statement &stmt)
{
    QList<TxnLine> lines;
    while (stmt.executeStep()) {
        lines.append({.id = stmt.getColumn(0).getInt64(),
            .txn_type = txn_type_from_text(column_text(stmt.getColumn(1))),
            .quantity = stmt.getColumn(2).getInt(),
            .unit_cost = column_optional_real(stmt.getColumn(3)),
            .unit_sell_price = column_optional_real(stmt.getColumn(4)),
            .item_name = column_optional_text(stmt.getColumn(5)),
            .sku = column_optional_text(stmt.getColumn(6)),
            .customer = column_optional_text(stmt.getColumn(7)),
            .supplier = column_optional_text(stmt.getColumn(8)),
            .order_no = column_optional_text(stmt.getColumn(9)),
            .operator_ = column_optional_text(stmt.getColumn(10)),
            .reason = column_optional_text(stmt.getColumn(11)),
            .reference_no = column_optional_text(stmt.getColumn(12)),
            .txn_at = column_text(stmt.getColumn(13)),
            .has_photo = stmt.getColumn(14).getInt() != 0});
    }
    return lines;
}

// SQLite reads a negative LIMIT as "no limit".
int limit_or_all(std::optional<int> limit)
{
    // Only a missing limit means all rows; a limit of 0 is passed on and returns none.
    return limit ? *limit : -1;
}

// Both no row and a NULL in the first column give an empty result, so callers can't tell "never
// bought" from "bought without a price".
std::optional<double> first_real(SQLite::Statement &stmt)
{
    if (!stmt.executeStep())
        return std::nullopt;
    return column_optional_real(stmt.getColumn(0));
}

// Expects the time and then the price. Its queries exclude NULL prices, which getDouble() would
// otherwise turn into 0.
QList<PricePoint> price_points(SQLite::Statement &stmt)
{
    QList<PricePoint> rows;
    while (stmt.executeStep())
        rows.append({column_text(stmt.getColumn(0)), stmt.getColumn(1).getDouble()});
    return rows;
}

// Times are stored as text and compared as text, so the date has to be in the form the ledger uses
// for its first ten characters.
QString day_start(const QString &date)
{
    return date + QStringLiteral(" 00:00:00");
}

// The last second of the day; together with BETWEEN this makes the end date inclusive.
QString day_end(const QString &date)
{
    return date + QStringLiteral(" 23:59:59");
}

// Sets just the three fields each movement has and leaves the rest at their defaults. Transfers
// start from this overload, the other movements from the template below, which builds on it.
InventoryTransaction new_row(qint64 item_id, TxnType type, int quantity)
{
    InventoryTransaction row;
    row.item_id = item_id;
    row.txn_type = type;
    row.quantity = quantity;
    return row;
}

// The fields a purchase, sale, scrap and adjustment all take from their details.
template <typename Details>
InventoryTransaction new_row(qint64 item_id, TxnType type, int quantity, const Details &details, qint64 warehouse_id)
{
    InventoryTransaction row = new_row(item_id, type, quantity);
    row.customer_id = details.customer_id;
    row.reason = details.reason;
    row.operator_ = details.operator_;
    row.warehouse_id = warehouse_id;
    return row;
}

}  // namespace

// An id of 0 counts as "none given", the same as an empty optional. The id isn't looked up, so an
// unknown one is left for the insert to deal with.
qint64 TransactionRepository::warehouse_or_default(std::optional<qint64> warehouse_id) const
{
    if (warehouse_id && *warehouse_id != 0)
        return *warehouse_id;
    // The lowest flagged id; with none flagged, the lowest id.
    static constexpr char sql[] = "SELECT id FROM warehouses ORDER BY is_default DESC, id LIMIT 1";
    SQLite::Statement stmt(_db, sql);
    if (!stmt.executeStep())
        throw RuntimeError(QStringLiteral("找不到任何倉庫，資料庫可能尚未初始化"));
    return stmt.getColumn(0).getInt64();
}

// The insert names neither txn_at nor created_at, so the caller's values for them are not stored;
// reading the row back returns what the database put there. The id comes from the insert just made
// on this connection, so get() finds the row.
InventoryTransaction TransactionRepository::insert_row(const InventoryTransaction &row)
{
    static constexpr char sql[]
        = "INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, unit_sell_price,"
          " cogs_unit, supplier_id, reference_no, work_order_id, customer_id, reason, operator, warehouse_id)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    SQLite::Statement insert(_db, sql);
    // The thirteen values have to follow the column list above, because bind_all numbers its
    // parameters simply by their position.
    bind_all(insert, row.item_id, to_text(row.txn_type), row.quantity, row.unit_cost, row.unit_sell_price,
        row.cogs_unit, row.supplier_id, row.reference_no, row.work_order_id, row.customer_id, row.reason, row.operator_,
        row.warehouse_id);
    insert.exec();
    return *get(_db.getLastInsertRowid());
}

// Stores the quantity as a positive number. cogs_unit stays empty, since a purchase brings cost in
// and takes none out.
InventoryTransaction TransactionRepository::record_purchase(
    qint64 item_id, int quantity, const PurchaseDetails &details)
{
    if (quantity <= 0)
        throw ValidationError(tr("進貨數量必須為正整數"));
    // The default warehouse is looked up inside the scope too, so the lookup and the insert belong
    // to the same unit of work.
    return in_write_scope(_db, [&] {
        InventoryTransaction row
            = new_row(item_id, TxnType::PURCHASE, quantity, details, warehouse_or_default(details.warehouse_id));
        row.unit_cost = details.unit_cost;
        row.unit_sell_price = details.unit_sell_price;
        row.supplier_id = details.supplier_id;
        row.reference_no = details.reference_no;
        return insert_row(row);
    });
}

// The quantity is given as a positive number and is not compared with the stock on hand; only
// record_transfer makes that comparison.
InventoryTransaction TransactionRepository::record_sale(qint64 item_id, int quantity, const SaleDetails &details)
{
    if (quantity <= 0)
        throw ValidationError(tr("出貨數量必須為正整數"));
    // The snapshot and the insert share one transaction, so the cost read is the cost stored.
    return in_write_scope(_db, [&] {
        // Goods going out are stored negative: selling 3 writes -3. The sales reports negate the
        // quantity again to get a positive count.
        InventoryTransaction row
            = new_row(item_id, TxnType::SALE, -quantity, details, warehouse_or_default(details.warehouse_id));
        // The average is taken before the sale's own row exists. Storing it fixes the cost of this
        // sale, so purchases recorded later do not alter its margin.
        row.cogs_unit = current_average_cost(item_id);
        row.unit_sell_price = details.unit_sell_price;
        row.reference_no = details.reference_no;
        row.work_order_id = details.work_order_id;
        return insert_row(row);
    });
}

// Signed and costed like a sale, but MovementDetails brings no price, reference or work order, so
// those fields stay empty. The row counts as outbound in last_outbound_dates and not as revenue.
InventoryTransaction TransactionRepository::record_scrap(qint64 item_id, int quantity, const MovementDetails &details)
{
    if (quantity <= 0)
        throw ValidationError(tr("報廢數量必須為正整數"));
    return in_write_scope(_db, [&] {
        InventoryTransaction row
            = new_row(item_id, TxnType::SCRAP, -quantity, details, warehouse_or_default(details.warehouse_id));
        row.cogs_unit = current_average_cost(item_id);
        return insert_row(row);
    });
}

// Unlike the other movements, the caller's sign is kept: 2 means two more units were found than
// expected, -2 that two are missing.
InventoryTransaction TransactionRepository::record_adjustment(qint64 item_id, int delta, const MovementDetails &details)
{
    if (delta == 0)
        throw ValidationError(tr("盤點調整量不可為 0"));
    return in_write_scope(_db, [&] {
        InventoryTransaction row
            = new_row(item_id, TxnType::ADJUST, delta, details, warehouse_or_default(details.warehouse_id));
        // A surplus comes in at the running average and carries no snapshot.
        if (delta < 0)
            row.cogs_unit = current_average_cost(item_id);
        return insert_row(row);
    });
}

// Writes two rows of the same size and opposite sign, so moving 5 units changes the two warehouses
// by -5 and 5 and leaves the item's total as it was. Both rows are written in one scope, because
// either of them alone would change the total.
QList<InventoryTransaction> TransactionRepository::record_transfer(
    qint64 item_id, int quantity, qint64 from_warehouse_id, qint64 to_warehouse_id, const TransferDetails &details)
{
    if (quantity <= 0)
        throw ValidationError(tr("調撥數量必須為正整數"));
    if (from_warehouse_id == to_warehouse_id)
        throw ValidationError(tr("來源倉與目的倉不可相同"));
    // Throwing from inside the scope leaves it before a row is written, so a refused transfer
    // stores nothing.
    return in_write_scope(_db, [&] {
        // Checked inside the transaction so that nothing can move the stock in between.
        const qint64 available = StockRepository(_db).quantity_at(item_id, from_warehouse_id);
        if (available < quantity)
            throw ValidationError(tr("來源倉庫存不足（現有 %1，欲調撥 %2）").arg(available).arg(quantity));

        // Both rows carry this reference, which is what ties the pair together. An empty reference
        // counts as missing and gets a generated one of ten characters: the prefix and six random
        // ones.
        const QString reference = details.reference_no && !details.reference_no->isEmpty()
            ? *details.reference_no
            : TRANSFER_PREFIX + random_short_code();
        InventoryTransaction row = new_row(item_id, TxnType::TRANSFER, -quantity);
        row.reference_no = reference;
        // Only an absent reason gets the default; an empty text given by the caller is kept,
        // unlike an empty reference.
        row.reason = details.reason ? *details.reason : TRANSFER_REASON;
        row.operator_ = details.operator_;
        row.warehouse_id = from_warehouse_id;
        // The outgoing row has to be inserted before the same object is turned into the incoming
        // one.
        const InventoryTransaction out = insert_row(row);
        // From here the object describes the arrival: only the sign and the warehouse change,
        // while reference, reason and operator stay shared. The returned list holds the outgoing
        // row first.
        row.quantity = quantity;
        row.warehouse_id = to_warehouse_id;
        return QList<InventoryTransaction> {out, insert_row(row)};
    });
}

// Replays the item's whole ledger through the costing service instead of keeping a stored average.
// The work therefore grows with the item's history, and each sale, scrap or loss pays for it once.
// Transfers and adjustments are in the list as well, and it is the service that decides how each
// type counts.
double TransactionRepository::current_average_cost(qint64 item_id) const
{
    // Oldest first; rows of the same second in the order they were written.
    static constexpr char sql[] = "SELECT id, txn_type, quantity, unit_cost FROM inventory_transactions"
                                  " WHERE item_id = ? ORDER BY txn_at, id";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    QList<CostEvent> events;
    while (stmt.executeStep()) {
        events.append({stmt.getColumn(0).getInt64(), txn_type_from_text(column_text(stmt.getColumn(1))),
            stmt.getColumn(2).getInt64(), column_optional_real(stmt.getColumn(3))});
    }
    // The namespace has to be written out: inside this class the bare name finds the member
    // function, which takes an item id and hides the free one.
    return tolvane::current_average_cost(events);
}

std::optional<InventoryTransaction> TransactionRepository::get(qint64 txn_id) const
{
    static const std::string sql = std::string(TXN_SELECT) + "WHERE id = ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, txn_id);
    if (!stmt.executeStep())
        return std::nullopt;
    return transaction_from_row(stmt);
}

// Every movement type of the item is included. Without a limit the whole history is read into
// memory.
QList<InventoryTransaction> TransactionRepository::list_by_item(qint64 item_id, std::optional<int> limit) const
{
    static const std::string sql = txn_query("WHERE item_id = ?");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id, limit_or_all(limit));
    return transactions_from_rows(stmt);
}

QList<InventoryTransaction> TransactionRepository::list_recent(int limit) const
{
    static const std::string sql = txn_query("");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, limit);
    return transactions_from_rows(stmt);
}

// Both days count in full, so the same date as start and end gives that one day. With a limit, the
// newest rows of the range are the ones kept.
QList<InventoryTransaction> TransactionRepository::list_by_date_range(
    const QString &start, const QString &end, std::optional<int> limit) const
{
    static const std::string sql = txn_query("WHERE txn_at BETWEEN ? AND ?");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, day_start(start), day_end(end), limit_or_all(limit));
    return transactions_from_rows(stmt);
}

QList<InventoryTransaction> TransactionRepository::list_sales_by_customer(qint64 customer_id) const
{
    static const std::string sql = txn_query("WHERE customer_id = ? AND txn_type = 'sale'");
    SQLite::Statement stmt(_db, sql);
    // The shared ending always has a LIMIT placeholder, so it needs a value even here; -1 makes
    // SQLite return every row.
    bind_all(stmt, customer_id, -1);
    return transactions_from_rows(stmt);
}

// Does in one statement what list_recent would need further lookups for: names, order number and
// photo flag arrive with each row.
QList<TxnLine> TransactionRepository::list_recent_lines(int limit) const
{
    static const std::string sql = line_query("");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, limit);
    return txn_lines(stmt);
}

QList<TxnLine> TransactionRepository::list_lines_by_date_range(
    const QString &start, const QString &end, int limit) const
{
    static const std::string sql = line_query("WHERE t.txn_at BETWEEN ? AND ?");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, day_start(start), day_end(end), limit);
    return txn_lines(stmt);
}

// The customer is matched on the ledger row, so sales remain listed after the partner loses the
// customer role; only the joined name is then empty.
QList<TxnLine> TransactionRepository::list_sale_lines_by_customer(qint64 customer_id) const
{
    static const std::string sql = line_query("WHERE t.customer_id = ? AND t.txn_type = 'sale'");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, customer_id, -1);
    return txn_lines(stmt);
}

// Matches the supplier id stored on the purchase itself, without asking whether the partner still
// holds that role.
QList<InventoryTransaction> TransactionRepository::list_purchases_by_supplier(qint64 supplier_id) const
{
    static const std::string sql = txn_query("WHERE supplier_id = ? AND txn_type = 'purchase'");
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, supplier_id, -1);
    return transactions_from_rows(stmt);
}

QList<RecentPurchasedItem> TransactionRepository::recent_purchased_items(int limit) const
{
    // Needed because the size checks below would not read a negative limit as "no limit", the way
    // the SQL queries do.
    if (limit <= 0)
        return {};
    // Purchases newest first along idx_txn_at ("+" keeps the planner off
    // idx_txn_type), stopping once `limit` items are seen and the moment of
    // the last of them has passed: items bought at that same moment still
    // compete, since ties rank by item id.
    static constexpr char walk_sql[] = "SELECT item_id, txn_at FROM inventory_transactions"
                                       " WHERE +txn_type = 'purchase' ORDER BY txn_at DESC";
    // The walk goes back in time, so the first purchase met for an item is its latest and its time
    // is kept; later finds of the same item are skipped.
    struct Seen {
        qint64 item_id;
        std::optional<QString> last_at;
    };
    std::vector<Seen> seen;
    QSet<qint64> ids;
    {
        // The block ends this statement as soon as the walk is over, before the item lookups
        // start.
        SQLite::Statement walk(_db, walk_sql);
        std::optional<QString> boundary;
        while (walk.executeStep()) {
            const std::optional<QString> at = column_optional_text(walk.getColumn(1));
            // With a limit of 2 and purchases A at 9:00, B and C at 8:00 and D at 7:00, A and B
            // fill the list and set the boundary to 8:00. C is still taken because it shares that
            // time, and D ends the walk.
            if (static_cast<int>(seen.size()) >= limit && at != boundary)
                break;
            const qint64 item_id = walk.getColumn(0).getInt64();
            if (ids.contains(item_id))
                continue;
            ids.insert(item_id);
            seen.push_back({item_id, at});
            // True once, when the list first reaches the limit. Items added afterwards share the
            // boundary time, so it never needs to move.
            if (static_cast<int>(seen.size()) == limit)
                boundary = at;
        }
    }
    // Latest purchase first (no time last), then the higher item id.
    std::stable_sort(seen.begin(), seen.end(), [](const Seen &a, const Seen &b) {
        // An empty optional compares less than any value, so with the operands swapped items
        // without a time go to the end.
        if (a.last_at != b.last_at)
            return b.last_at < a.last_at;
        return a.item_id > b.item_id;
    });
    static constexpr char item_sql[] = "SELECT i.sku, i.name, i.category_id, c.name FROM items AS i"
                                       " LEFT JOIN categories AS c ON c.id = i.category_id WHERE i.id = ?";
    // Prepared once and run again for each item, which saves parsing the SQL every time.
    SQLite::Statement item(_db, item_sql);
    QList<RecentPurchasedItem> rows;
    for (const Seen &entry : seen) {
        // Counts finished rows, not candidates, so when an item is missing from the table, one of
        // the extra ties can take its place.
        if (rows.size() >= limit)
            break;
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        item.reset();
        bind_all(item, entry.item_id);
        if (!item.executeStep())
            continue;
        rows.append({entry.item_id, column_text(item.getColumn(0)), column_text(item.getColumn(1)),
            column_optional_int(item.getColumn(2)), column_optional_text(item.getColumn(3)),
            entry.last_at.value_or(QString())});
    }
    return rows;
}

qint64 TransactionRepository::count_on_date(const QString &date) const
{
    // The range lets the time index narrow the scan; substr keeps the prefix rule exact.
    static constexpr char sql[] = "SELECT COUNT(*) FROM inventory_transactions"
                                  " WHERE txn_at >= ?1 AND txn_at < ?2 AND substr(txn_at, 1, length(?1)) = ?1";
    SQLite::Statement stmt(_db, sql);
    // The upper bound is the date followed by U+FFFF, which in UTF-8 sorts after the space, digits
    // and colons of a stored time. Every time starting with the date is thus below it.
    bind_all(stmt, date, date + QChar(0xFFFF));
    stmt.executeStep();
    return stmt.getColumn(0).getInt64();
}

// Groups by the first ten characters of the time, the date. Days without a movement have no entry,
// so a caller drawing a calendar or chart has to fill in the zeros.
QMap<QString, qint64> TransactionRepository::daily_txn_counts(const QString &start, const QString &end) const
{
    static constexpr char sql[] = "SELECT substr(txn_at, 1, 10) AS day, COUNT(*) FROM inventory_transactions"
                                  " WHERE txn_at BETWEEN ? AND ? GROUP BY day";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, day_start(start), day_end(end));
    QMap<QString, qint64> counts;
    while (stmt.executeStep())
        counts.insert(column_text(stmt.getColumn(0)), stmt.getColumn(1).getInt64());
    return counts;
}

QMap<qint64, QString> TransactionRepository::last_outbound_dates() const
{
    // Per item the latest sale and the latest scrap, each one seek into
    // idx_txn_type_item; every ledger row's item is in items. Items without
    // either are skipped below: a WHERE on the subquery would run it twice.
    static constexpr char sql[]
        = "SELECT i.id, (SELECT MAX(txn_at) FROM ("
          "    SELECT MAX(txn_at) AS txn_at FROM inventory_transactions WHERE txn_type = 'sale' AND item_id = i.id"
          "    UNION ALL"
          "    SELECT MAX(txn_at) FROM inventory_transactions WHERE txn_type = 'scrap' AND item_id = i.id))"
          " FROM items AS i";
    SQLite::Statement stmt(_db, sql);
    QMap<qint64, QString> dates;
    while (stmt.executeStep()) {
        // MAX over no rows is NULL, so this leaves out items that were neither sold nor scrapped.
        if (!stmt.getColumn(1).isNull())
            dates.insert(stmt.getColumn(0).getInt64(), column_text(stmt.getColumn(1)));
    }
    return dates;
}

// The first seven characters of the time are the year and month. The limit counts months that have
// purchases, so with gaps it can reach further back than that many calendar months.
QList<MonthlyPurchaseCost> TransactionRepository::monthly_purchase_cost(int limit) const
{
    // TOTAL skips rows without a cost and gives 0.0 when none has one.
    static constexpr char sql[] = "SELECT substr(txn_at, 1, 7) AS month, COUNT(*), TOTAL(unit_cost * quantity)"
                                  " FROM inventory_transactions WHERE txn_type = 'purchase'"
                                  " GROUP BY month ORDER BY month DESC LIMIT ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, limit);
    QList<MonthlyPurchaseCost> rows;
    while (stmt.executeStep())
        rows.append({column_text(stmt.getColumn(0)), stmt.getColumn(1).getInt64(), stmt.getColumn(2).getDouble()});
    return rows;
}

// Purchases without a supplier form one group of their own, returned with an empty id. The count
// includes purchases without a cost, although they add nothing to the total.
QList<SupplierSummary> TransactionRepository::supplier_summary() const
{
    static constexpr char sql[]
        = "SELECT supplier_id, COUNT(*), TOTAL(unit_cost * quantity) AS total, COUNT(DISTINCT item_id)"
          " FROM inventory_transactions WHERE txn_type = 'purchase'"
          " GROUP BY supplier_id ORDER BY total DESC, supplier_id";
    SQLite::Statement stmt(_db, sql);
    QList<SupplierSummary> rows;
    while (stmt.executeStep()) {
        rows.append({column_optional_int(stmt.getColumn(0)), stmt.getColumn(1).getInt64(),
            stmt.getColumn(2).getDouble(), stmt.getColumn(3).getInt64()});
    }
    return rows;
}

QList<ItemSupplier> TransactionRepository::suppliers_for_item(qint64 item_id) const
{
    // Rows are numbered per supplier from the newest, so rn = 1 is each supplier's latest purchase
    // of the item. The outer ORDER BY uses the full time although only the date is returned, which
    // keeps suppliers of the same day in the right order.
    static constexpr char sql[]
        = "SELECT supplier_id, substr(txn_at, 1, 10), unit_cost FROM ("
          "  SELECT supplier_id, txn_at, unit_cost, id,"
          "         ROW_NUMBER() OVER (PARTITION BY supplier_id ORDER BY txn_at DESC, id DESC) AS rn"
          "  FROM inventory_transactions"
          "  WHERE item_id = ? AND txn_type = 'purchase' AND supplier_id IS NOT NULL)"
          " WHERE rn = 1 ORDER BY txn_at DESC, id DESC";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    QList<ItemSupplier> rows;
    while (stmt.executeStep()) {
        // The cost is empty when the latest purchase had none; an older cost from that supplier is
        // not used instead.
        rows.append(
            {stmt.getColumn(0).getInt64(), column_text(stmt.getColumn(1)), column_optional_real(stmt.getColumn(2))});
    }
    return rows;
}

// The id breaks ties within one second, so the row entered last wins. If that purchase has no
// cost, the result is empty.
std::optional<double> TransactionRepository::last_cost_from_supplier(qint64 item_id, qint64 supplier_id) const
{
    static constexpr char sql[] = "SELECT unit_cost FROM inventory_transactions"
                                  " WHERE item_id = ? AND txn_type = 'purchase' AND supplier_id = ?"
                                  " ORDER BY txn_at DESC, id DESC LIMIT 1";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id, supplier_id);
    return first_real(stmt);
}

QList<TurnoverFigures> TransactionRepository::turnover_data(int days) const
{
    // The period's rows through idx_txn_at ("+item_id" keeps the planner from
    // walking the whole ledger in item order for the grouping), then every
    // item's stock from idx_txn_item_stock alone.
    static constexpr char period_sql[]
        = "SELECT +item_id, SUM(quantity), COALESCE(SUM(CASE WHEN txn_type = 'sale' THEN -quantity END), 0)"
          " FROM inventory_transactions"
          " WHERE txn_at >= datetime('now', 'localtime', '-' || ? || ' days') GROUP BY +item_id";
    static constexpr char stock_sql[]
        = "SELECT item_id, SUM(quantity) FROM inventory_transactions GROUP BY item_id ORDER BY item_id";
    // Item id to net change and units sold within the period.
    QHash<qint64, std::pair<qint64, qint64>> period;
    {
        SQLite::Statement stmt(_db, period_sql);
        bind_all(stmt, days);
        while (stmt.executeStep())
            period.insert(stmt.getColumn(0).getInt64(), {stmt.getColumn(1).getInt64(), stmt.getColumn(2).getInt64()});
    }
    SQLite::Statement stmt(_db, stock_sql);
    QList<TurnoverFigures> rows;
    while (stmt.executeStep()) {
        const qint64 item_id = stmt.getColumn(0).getInt64();
        // An item without movements in the period isn't in the hash; value() then returns a pair
        // of zeros, so it is still reported with its stock. Items that have no ledger row at all
        // do not appear.
        const auto [net, sales] = period.value(item_id);
        rows.append({item_id, stmt.getColumn(1).getInt64(), net, sales});
    }
    return rows;
}

// Sale rows are negative, so the negated sum is the number of units issued: rows of -2 and -3 give
// 5. The item id settles the order between equal amounts.
QList<ItemQuantity> TransactionRepository::consumption_by_work_order(qint64 work_order_id) const
{
    static constexpr char sql[] = "SELECT item_id, -SUM(quantity) AS issued FROM inventory_transactions"
                                  " WHERE work_order_id = ? AND txn_type = 'sale'"
                                  " GROUP BY item_id ORDER BY issued DESC, item_id";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, work_order_id);
    QList<ItemQuantity> rows;
    while (stmt.executeStep())
        rows.append({stmt.getColumn(0).getInt64(), stmt.getColumn(1).getInt64()});
    return rows;
}

QList<IssuedPriceLine> TransactionRepository::quote_lines_by_work_order(qint64 work_order_id) const
{
    // The price is an average weighted by quantity: 2 units at 100 and 1 at 130 give 330 / 3 =
    // 110. The CASE returns 0.0 where the quantities cancel out, because dividing by 0 gives NULL
    // in SQLite. The order is that of consumption_by_work_order, so the two lists line up.
    static constexpr char sql[] = "SELECT item_id, -SUM(quantity) AS issued,"
                                  "       CASE WHEN SUM(quantity) = 0 THEN 0.0"
                                  "            ELSE TOTAL(-quantity * unit_sell_price) / -SUM(quantity) END"
                                  " FROM inventory_transactions"
                                  " WHERE work_order_id = ? AND txn_type = 'sale'"
                                  " GROUP BY item_id ORDER BY issued DESC, item_id";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, work_order_id);
    QList<IssuedPriceLine> rows;
    while (stmt.executeStep())
        rows.append({stmt.getColumn(0).getInt64(), stmt.getColumn(1).getInt64(), stmt.getColumn(2).getDouble()});
    return rows;
}

// Adds up each item over all work orders together; sales made without a work order stay out.
QMap<qint64, qint64> TransactionRepository::work_order_consumption_totals() const
{
    static constexpr char sql[] = "SELECT item_id, -SUM(quantity) FROM inventory_transactions"
                                  " WHERE txn_type = 'sale' AND work_order_id IS NOT NULL GROUP BY item_id";
    SQLite::Statement stmt(_db, sql);
    QMap<qint64, qint64> totals;
    while (stmt.executeStep())
        totals.insert(stmt.getColumn(0).getInt64(), stmt.getColumn(1).getInt64());
    return totals;
}

std::optional<double> TransactionRepository::latest_suggested_sell_price(qint64 item_id) const
{
    // The latest purchase only: an older priced lot says nothing about today's price.
    static constexpr char sql[] = "SELECT unit_sell_price FROM inventory_transactions"
                                  " WHERE item_id = ? AND txn_type = 'purchase' ORDER BY txn_at DESC, id DESC LIMIT 1";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    return first_real(stmt);
}

// Follows the same rule as latest_suggested_sell_price: only the latest purchase is asked, and if
// it has no cost the result is empty.
std::optional<double> TransactionRepository::latest_cost_unit_price(qint64 item_id) const
{
    static constexpr char sql[] = "SELECT unit_cost FROM inventory_transactions"
                                  " WHERE item_id = ? AND txn_type = 'purchase' ORDER BY txn_at DESC, id DESC LIMIT 1";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id);
    return first_real(stmt);
}

// Purchases without a sell price are filtered out before the limit applies, so a limit of 4 means
// four priced purchases, however many unpriced ones lie between them.
QList<PricePoint> TransactionRepository::recent_sell_prices(qint64 item_id, int limit) const
{
    static constexpr char sql[] = "SELECT txn_at, unit_sell_price FROM inventory_transactions"
                                  " WHERE item_id = ? AND txn_type = 'purchase' AND unit_sell_price IS NOT NULL"
                                  " ORDER BY txn_at DESC, id DESC LIMIT ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id, limit);
    return price_points(stmt);
}

// The cost counterpart of recent_sell_prices, with the same order and filter, so
// price_history_line can use either.
QList<PricePoint> TransactionRepository::recent_cost_prices(qint64 item_id, int limit) const
{
    static constexpr char sql[] = "SELECT txn_at, unit_cost FROM inventory_transactions"
                                  " WHERE item_id = ? AND txn_type = 'purchase' AND unit_cost IS NOT NULL"
                                  " ORDER BY txn_at DESC, id DESC LIMIT ?";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, item_id, limit);
    return price_points(stmt);
}

GrossMargin TransactionRepository::gross_margin_total() const
{
    // The summary stands in for the scan below while it is current; the rules for missing prices
    // and costs therefore have to be the same in both.
    if (ledger_summary_current(_db))
        return summary_gross_margin(_db);
    // Unpriced sales add cost but no revenue; a missing snapshot costs 0.
    static constexpr char sql[] = "SELECT TOTAL(-quantity * unit_sell_price), TOTAL(-quantity * COALESCE(cogs_unit, 0))"
                                  " FROM inventory_transactions WHERE txn_type = 'sale'";
    SQLite::Statement stmt(_db, sql);
    // TOTAL without GROUP BY gives one row with 0.0 even when nothing was sold. A sale of 2 at 50
    // with a stored cost of 30 adds 100 to revenue and 60 to cost, a margin of 40.
    stmt.executeStep();
    const double revenue = stmt.getColumn(0).getDouble();
    const double cost = stmt.getColumn(1).getDouble();
    return {revenue, cost, revenue - cost};
}

// Hands out each sale with its quantity made positive. Missing prices and costs stay empty here,
// unlike in gross_margin_total, so the caller decides what they count as. The order of the rows is
// not defined.
QList<SaleLine> TransactionRepository::sale_lines() const
{
    static constexpr char sql[] = "SELECT txn_at, -quantity, unit_sell_price, cogs_unit FROM inventory_transactions"
                                  " WHERE txn_type = 'sale'";
    SQLite::Statement stmt(_db, sql);
    QList<SaleLine> rows;
    while (stmt.executeStep()) {
        rows.append({column_text(stmt.getColumn(0)), stmt.getColumn(1).getInt64(),
            column_optional_real(stmt.getColumn(2)), column_optional_real(stmt.getColumn(3))});
    }
    return rows;
}

QList<analytics::ProfitRow> TransactionRepository::profit_by_period(const QString &by, const QString &since) const
{
    // In time order straight from idx_txn_type_at, so a period's rows come
    // together and are summed as they stream by: no sort, no row objects.
    // Rows without a time belong to no period.
    static constexpr char sql[] = "SELECT txn_at, -quantity, unit_sell_price, cogs_unit FROM inventory_transactions"
                                  " WHERE txn_type = 'sale' AND txn_at >= ? AND txn_at <> '' ORDER BY txn_at";
    SQLite::Statement stmt(_db, sql);
    bind_all(stmt, since);  // a null text binds as ''
    // The number of leading characters of the time that name a period; rows agreeing in that many
    // characters are added together.
    const int width = analytics::period_width(by);
    QList<analytics::ProfitRow> rows;
    std::string period;
    while (stmt.executeStep()) {
        const SQLite::Column at = stmt.getColumn(0);
        // The view points into SQLite's own buffer, which is valid only until the next step. That
        // is why the period to compare with is kept as a std::string copy.
        const std::string_view text(at.getText(), static_cast<std::size_t>(at.getBytes()));
        const std::string_view key = text.substr(0, static_cast<std::size_t>(width));
        // Since the rows arrive in time order, a changed key means the previous period is
        // complete. The isEmpty() test makes sure that the first row opens a period, whatever its
        // key.
        if (rows.isEmpty() || key != period) {
            period.assign(key);
            rows.append({QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), 0.0, 0.0, 0.0});
        }
        // Fetched anew for each sale, because appending to the list can move its elements.
        analytics::ProfitRow &row = rows.last();
        const double quantity = static_cast<double>(stmt.getColumn(1).getInt64());
        // A missing price or cost leaves its own sum alone, so an unpriced sale still adds its
        // cost and lowers the profit.
        if (!stmt.getColumn(2).isNull())
            row.revenue += quantity * stmt.getColumn(2).getDouble();
        if (!stmt.getColumn(3).isNull())
            row.cost += quantity * stmt.getColumn(3).getDouble();
    }
    // Profit is worked out only now, once both sums of each period are final.
    for (analytics::ProfitRow &row : rows)
        row.profit = row.revenue - row.cost;
    // The sums were built from the oldest period on; callers get the newest first.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// The average over all costed purchases, whether or not the goods are still in stock, and so not
// the running figure of current_average_cost. Buying 10 at 4 and 10 at 6 gives 5 here regardless
// of sales in between. Items without a costed purchase have no entry.
QMap<qint64, double> TransactionRepository::average_unit_costs() const
{
    static constexpr char sql[]
        = "SELECT item_id, SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
          " WHERE txn_type = 'purchase' AND unit_cost IS NOT NULL GROUP BY item_id";
    SQLite::Statement stmt(_db, sql);
    QMap<qint64, double> costs;
    while (stmt.executeStep())
        costs.insert(stmt.getColumn(0).getInt64(), stmt.getColumn(1).getDouble());
    return costs;
}

// The same figure for chosen items, one query each, which avoids grouping the whole ledger for a
// short list. An empty list runs no query, and a repeated id merely writes its entry again.
QMap<qint64, double> TransactionRepository::average_unit_costs(const QList<qint64> &item_ids) const
{
    static constexpr char sql[] = "SELECT SUM(unit_cost * quantity) / SUM(quantity) FROM inventory_transactions"
                                  " WHERE item_id = ? AND txn_type = 'purchase' AND unit_cost IS NOT NULL";
    SQLite::Statement stmt(_db, sql);
    QMap<qint64, double> costs;
    for (const qint64 item_id : item_ids) {
        // Has to come before the binding, as the previous round left the statement stepped.
        stmt.reset();
        bind_all(stmt, item_id);
        // An aggregate always gives one row; NULL means no costed purchase.
        if (stmt.executeStep() && !stmt.getColumn(0).isNull())
            costs.insert(item_id, stmt.getColumn(0).getDouble());
    }
    return costs;
}

}  // namespace tolvane
