#pragma once

#include "models/records.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

inline const QString DEFAULT_WORK_ORDER_PREFIX = QStringLiteral("RO-");
inline constexpr int WORK_ORDER_NO_DIGITS = 4;
inline constexpr int WORK_ORDER_NO_ATTEMPTS = 10000;

// Work orders created per month: month is "YYYY-MM".
struct MonthlyCount {
    QString month {};
    qint64 count = 0;

    bool operator==(const MonthlyCount &) const = default;
};

// Repair work orders. Order numbers are unique; work orders are never deleted.
class WorkOrderRepository {
    Q_DECLARE_TR_FUNCTIONS(WorkOrderRepository)

public:
    explicit WorkOrderRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    // A number in use fails with the database's unique-constraint error.
    WorkOrder add(const WorkOrder &order);
    std::optional<WorkOrder> get(qint64 order_id);
    // Exact order number.
    std::optional<WorkOrder> get_by_no(const QString &order_no);
    // A proposed number no work order has: prefix + a number of at least four
    // digits, counting up from the number of work orders + 1. Throws
    // RuntimeError when every attempt is taken.
    QString next_auto_no(const QString &prefix = DEFAULT_WORK_ORDER_PREFIX);
    // Newest first (created_at, then id, descending); an empty list means every status.
    QList<WorkOrder> list_all(const QList<WorkOrderStatus> &statuses = {});
    // The same orders in the same order, as labels and as list lines: the
    // shown columns alone, read in one query with the customers' names.
    QList<WorkOrderLabel> list_labels(const QList<WorkOrderStatus> &statuses = {});
    QList<WorkOrderLine> list_lines(const QList<WorkOrderStatus> &statuses = {});
    // Order numbers of these ids in one query; unknown ids are skipped.
    QHash<qint64, QString> order_numbers(const QSet<qint64> &ids);
    QList<WorkOrder> list_by_customer(qint64 customer_id);
    // All three statuses are present, 0 when a status has no orders.
    QMap<WorkOrderStatus, qint64> status_counts();
    // Newest month first, at most limit months; months without orders are left out.
    QList<MonthlyCount> monthly_counts(int limit = 12);
    // Throws ValidationError without an id, or when no stored order has it.
    WorkOrder update(const WorkOrder &order);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
