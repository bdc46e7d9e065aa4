#pragma once

#include "models/ledger_reports.h"
#include "models/records.h"
#include "services/analytics.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace tolvane {

class Repositories;

// What one reload of the analytics board reads.
struct AnalyticsInputs {
    QDateTime now;
    int stale_days = analytics::DEFAULT_STALE_DAYS;
    int turnover_days = 90;
    QString profit_by = QStringLiteral("month");
    bool operator==(const AnalyticsInputs &) const = default;
};

// Every card's data, read in one go (on a worker: the cards sum the whole
// ledger) and then put on the screen at once.
struct AnalyticsFigures {
    analytics::OverviewStats overview;
    QList<analytics::CategoryRow> categories;
    QList<MonthlyPurchaseCost> purchase_cost;
    QList<SupplierSummary> suppliers;
    QMap<qint64, QString> supplier_names;  // every partner with the supplier role
    QMap<WorkOrderStatus, qint64> work_orders;
    double average_order_cost = 0.0;
    GrossMargin margin;
    QList<analytics::ProfitRow> profit;
    QList<StockLevel> restock;  // the restock list, lowest stock first
    QList<analytics::StaleRow> stale;
    QList<analytics::TurnoverRow> turnover;
};

AnalyticsFigures read_analytics_figures(Repositories &repositories, const AnalyticsInputs &inputs);
// The cards a control refills alone, from fresh reads.
QList<analytics::StaleRow> read_stale_rows(Repositories &repositories, int stale_days, const QDateTime &now);
QList<analytics::TurnoverRow> read_turnover_rows(Repositories &repositories, int turnover_days);
QList<analytics::ProfitRow> read_profit_rows(Repositories &repositories, const QString &by);

}  // namespace tolvane
