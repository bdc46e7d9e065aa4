/*
 * Stores, lists and counts work orders over one borrowed connection. Full records are read with
 * one shared column list and the row mappers, while labels and list lines join the customer's name
 * so that a list needs a single query. A status filter is built in two halves that must agree:
 * status_filter writes the placeholders and bind_statuses fills them from the same list. add and
 * update share one field binder, run in a write scope and return the row as read back from the
 * database.
 */
#include "db/repository/work_order_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"

#include <QHash>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tolvane {

namespace {

constexpr const char *SQL_COLUMNS
    = "SELECT id, order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days, warranty_start,"
      " note, created_at, updated_at FROM work_orders";

// id settles orders with the same created_at, so lists keep one fixed order. The joined form needs
// the w prefix because a bare id would be ambiguous next to partners.
constexpr const char *SQL_NEWEST_FIRST = " ORDER BY created_at DESC, id DESC";
constexpr const char *SQL_NEWEST_FIRST_JOINED = " ORDER BY w.created_at DESC, w.id DESC";
// The customer's name while the partner is a customer, retired or not.
constexpr const char *SQL_JOIN_CUSTOMER = " LEFT JOIN partners p ON p.id = w.customer_id AND p.is_customer = 1";

// " WHERE <column> IN (?, ...)" with one placeholder per status; empty for every status.
std::string status_filter(const QList<WorkOrderStatus> &statuses, const char *column)
{
    // No WHERE at all for an empty list; bind_statuses then has nothing to bind, so the two still
    // match.
    if (statuses.isEmpty())
        return {};
    // The first placeholder is written here and the loop starts at 1, so three statuses give IN
    // (?, ?, ?). Only the column name and question marks enter the SQL, never a status text.
    std::string sql = std::string(" WHERE ") + column + " IN (?";
    for (qsizetype i = 1; i < statuses.size(); ++i)
        sql += ", ?";
    return sql + ")";
}

// The joined customer names of a list, read once per customer: that
// customer's orders share one copy of the name.
class CustomerNames {
public:
    // Gives the name for the current row. An order without a customer returns early and is not
    // cached; a customer whose join found no name is cached as an empty optional, so it is not
    // read again either. The copies are cheap because QString shares its buffer.
    std::optional<QString> at(SQLite::Statement &query, int id_column, int name_column)
    {
        const SQLite::Column id = query.getColumn(id_column);
        if (id.isNull())
            return std::nullopt;
        auto known = _names.find(id.getInt64());
        if (known == _names.end())
            known = _names.insert(id.getInt64(), column_optional_text(query.getColumn(name_column)));
        return *known;
    }

private:
    QHash<qint64, std::optional<QString>> _names;
};

void bind_statuses(SQLite::Statement &query, const QList<WorkOrderStatus> &statuses)
{
    // SQLite numbers parameters from 1. The statuses take the first places, so a query that adds
    // another placeholder before the filter would shift them.
    int index = 1;
    for (const WorkOrderStatus status : statuses)
        bind_value(query, index++, to_text(status));
}

std::optional<WorkOrder> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return work_order_from_row(query);
}

QList<WorkOrder> all_rows(SQLite::Statement &query)
{
    return work_orders_from_rows(query);
}

// Fills placeholders 1 to 10. The order must match both the column list of the INSERT in add() and
// the SET list in update(); a field added to one has to be added to all three, and the id index in
// update() moves with it.
void bind_stored_fields(SQLite::Statement &stmt, const WorkOrder &o)
{
    bind_all(stmt, o.order_no, o.customer_id, o.device, o.fault, to_text(o.status), o.labor_cost, o.imei,
        o.warranty_days, o.warranty_start, o.note);
}

}  // namespace

WorkOrder WorkOrderRepository::add(const WorkOrder &order)
{
    static constexpr const char *SQL
        = "INSERT INTO work_orders (order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days,"
          " warranty_start, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_stored_fields(insert, order);
        insert.exec();
        return static_cast<qint64>(_db.getLastInsertRowid());
    });
    // The row is read back for its id, created_at and updated_at, which the INSERT does not
    // supply.
    return *get(id);
}

std::optional<WorkOrder> WorkOrderRepository::get(qint64 order_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, order_id);
    return first(query);
}

std::optional<WorkOrder> WorkOrderRepository::get_by_no(const QString &order_no)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE order_no = ?");
    bind_all(query, order_no);
    return first(query);
}

QString WorkOrderRepository::next_auto_no(const QString &prefix)
{
    // Starts from the count, not the highest number: custom numbers such as
    // "X-1" count too, and gaps left by them are skipped, not refilled.
    SQLite::Statement count(_db, "SELECT COUNT(*) FROM work_orders");
    count.executeStep();
    // With 12 stored orders the first candidate is 13, which becomes RO-0013 under the default
    // prefix; if that is taken, RO-0014 is tried next.
    qint64 number = count.getColumn(0).getInt64() + 1;

    SQLite::Statement taken(_db, "SELECT 1 FROM work_orders WHERE order_no = ?");
    for (int attempt = 0; attempt < WORK_ORDER_NO_ATTEMPTS; ++attempt, ++number) {
        // rightJustified pads but does not cut, so 12345 keeps its five digits.
        const QString candidate = prefix + QString::number(number).rightJustified(WORK_ORDER_NO_DIGITS, u'0');
        // A statement that has been stepped must be reset before SQLite accepts a new value for
        // it; the same prepared query serves each attempt.
        taken.reset();
        bind_all(taken, candidate);
        // No row means the number is free at this moment. Nothing is reserved: another order may
        // take it before add() runs, and the unique constraint then decides.
        if (!taken.executeStep())
            return candidate;
    }
    throw RuntimeError(tr("無法產生不重複的工單號，請手動輸入"));
}

QList<WorkOrder> WorkOrderRepository::list_all(const QList<WorkOrderStatus> &statuses)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + status_filter(statuses, "status") + SQL_NEWEST_FIRST);
    bind_statuses(query, statuses);
    return all_rows(query);
}

QList<WorkOrderLabel> WorkOrderRepository::list_labels(const QList<WorkOrderStatus> &statuses)
{
    // The table alias w has to agree with the filter column and the joined ORDER BY. Columns 2 and
    // 3, the customer id and name, are the positions handed to customers.at() below.
    SQLite::Statement query(_db,
        std::string("SELECT w.id, w.order_no, w.customer_id, p.name FROM work_orders w") + SQL_JOIN_CUSTOMER
            + status_filter(statuses, "w.status") + SQL_NEWEST_FIRST_JOINED);
    bind_statuses(query, statuses);
    CustomerNames customers;
    QList<WorkOrderLabel> labels;
    while (query.executeStep())
        labels.append({query.getColumn(0).getInt64(), column_text(query.getColumn(1)), customers.at(query, 2, 3)});
    return labels;
}

QList<WorkOrderLine> WorkOrderRepository::list_lines(const QList<WorkOrderStatus> &statuses)
{
    // Values are read by position below, so a column inserted here shifts the later getColumn
    // numbers.
    SQLite::Statement query(_db,
        std::string("SELECT w.id, w.order_no, w.customer_id, p.name, w.device, w.fault, w.status, w.warranty_days,"
                    " w.warranty_start, w.created_at, w.updated_at FROM work_orders w")
            + SQL_JOIN_CUSTOMER + status_filter(statuses, "w.status") + SQL_NEWEST_FIRST_JOINED);
    bind_statuses(query, statuses);
    CustomerNames customers;
    QList<WorkOrderLine> lines;
    while (query.executeStep()) {
        // The text is parsed from a view of SQLite's own buffer, without building a QString for
        // each row; that buffer is good only until the next step, so the view must not be kept.
        const SQLite::Column status = query.getColumn(6);
        lines.append({.id = query.getColumn(0).getInt64(),
            .order_no = column_text(query.getColumn(1)),
            .customer = customers.at(query, 2, 3),
            .device = column_optional_text(query.getColumn(4)),
            .fault = column_optional_text(query.getColumn(5)),
            .status = work_order_status_from_text(QUtf8StringView(status.getText(), status.getBytes())),
            .warranty_days = query.getColumn(7).getInt(),
            .warranty_start = column_optional_text(query.getColumn(8)),
            .created_at = column_text(query.getColumn(9)),
            .updated_at = column_text(query.getColumn(10))});
    }
    return lines;
}

QList<WorkOrder> WorkOrderRepository::list_by_customer(qint64 customer_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE customer_id = ?" + SQL_NEWEST_FIRST);
    bind_all(query, customer_id);
    return all_rows(query);
}

QMap<WorkOrderStatus, qint64> WorkOrderRepository::status_counts()
{
    QMap<WorkOrderStatus, qint64> counts;
    // GROUP BY gives no row for a status without orders, so each known status is set to 0 first
    // and the query overwrites those it finds.
    for (const WorkOrderStatus status : WORK_ORDER_STATUSES)
        counts.insert(status, 0);
    SQLite::Statement query(_db, "SELECT status, COUNT(*) FROM work_orders GROUP BY status");
    while (query.executeStep())
        counts[work_order_status_from_text(column_text(query.getColumn(0)))] = query.getColumn(1).getInt64();
    return counts;
}

QList<MonthlyCount> WorkOrderRepository::monthly_counts(int limit)
{
    // The first seven characters of created_at are the year and month, so grouping on them puts
    // the orders of one month together, and text order is also time order.
    SQLite::Statement query(_db,
        "SELECT substr(created_at, 1, 7) AS month, COUNT(*) FROM work_orders"
        " GROUP BY month ORDER BY month DESC LIMIT ?");
    // SQLite takes a negative LIMIT as no limit; clamped to 0, a limit of -5 returns an empty list
    // instead of every month.
    bind_all(query, qMax(limit, 0));
    QList<MonthlyCount> months;
    while (query.executeStep())
        months.append(MonthlyCount {column_text(query.getColumn(0)), query.getColumn(1).getInt64()});
    return months;
}

WorkOrder WorkOrderRepository::update(const WorkOrder &order)
{
    if (!order.id)
        throw ValidationError(tr("更新的工單必須帶 id"));
    static constexpr const char *SQL
        = "UPDATE work_orders SET order_no = ?, customer_id = ?, device = ?, fault = ?, status = ?, labor_cost = ?,"
          " imei = ?, warranty_days = ?, warranty_start = ?, note = ? WHERE id = ?";
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, SQL);
        bind_stored_fields(update, order);
        // Follows the ten shared fields, as the id is the last placeholder in the WHERE clause.
        bind_value(update, 11, *order.id);
        // Matched rows count even when no value changes, so 0 means that no order has this id; the
        // throw rolls the scope back.
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的工單不存在"));
    });
    return *get(*order.id);
}

QHash<qint64, QString> WorkOrderRepository::order_numbers(const QSet<qint64> &ids)
{
    QHash<qint64, QString> numbers;
    if (ids.isEmpty())
        return numbers;
    // The ids travel as one JSON array in a single parameter, so the SQL stays the same for any
    // number of ids and does not run into SQLite's limit on parameters.
    SQLite::Statement query(_db, "SELECT id, order_no FROM work_orders WHERE id IN (SELECT value FROM json_each(?))");
    query.bind(1, id_array_json(ids));
    while (query.executeStep())
        numbers.insert(query.getColumn(0).getInt64(), column_text(query.getColumn(1)));
    return numbers;
}

}  // namespace tolvane
