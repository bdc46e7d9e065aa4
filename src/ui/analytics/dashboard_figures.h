#pragma once

#include "models/records.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <vector>

namespace tolvane {

class Repositories;

inline constexpr int TREND_DAYS = 30;

// The newest ledger rows and the names of their items.
struct RecentRows {
    int limit = 0;
    QList<InventoryTransaction> rows;
    QMap<qint64, QString> item_names;
};

// Everything one dashboard reload shows, read in one go (on a worker: it sums
// the whole ledger) and then put on the screen at once.
struct DashboardFigures {
    QDateTime now;  // the moment the figures are for (the freshness stamp)
    qint64 today_count = 0;
    qint64 restock_count = 0;  // on the restock list or out of stock, each item once
    qint64 out_of_stock = 0;
    bool restock_listed = false;  // the restock list is not empty
    qint64 open_orders = 0;
    qint64 repairing_orders = 0;
    qint64 stale_count = 0;
    double stale_value = 0.0;
    double stock_value = 0.0;
    double month_profit = 0.0;
    double total_margin = 0.0;
    QList<double> daily_counts;  // TREND_DAYS values, oldest first
    QList<double> daily_profit;
    RecentRows recent;
};

RecentRows read_recent_rows(Repositories &repositories, int limit);

// The reads of one reload, independent of each other so that workers can run
// them side by side: the per-item figures in slices of the items, and the
// ledger's sums, trends and newest rows. Each gives the figures it knows;
// add_figures puts them together.
using DashboardRead = std::function<DashboardFigures(Repositories &)>;
std::vector<DashboardRead> dashboard_reads(const QDateTime &now, int stale_days, int recent_rows);
// Adds part to total: counts and amounts sum, lists come from the part that read them.
void add_figures(DashboardFigures &total, const DashboardFigures &part);
DashboardFigures combine_figures(const std::vector<DashboardFigures> &parts);

// Every read of dashboard_reads one after the other, put together.
DashboardFigures read_dashboard_figures(
    Repositories &repositories, const QDateTime &now, int stale_days, int recent_rows);

}  // namespace tolvane
