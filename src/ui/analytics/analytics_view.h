#pragma once

#include "models/records.h"
#include "ui/analytics/analytics_figures.h"
#include "ui/analytics/charts.h"
#include "ui/kit/async.h"
#include "ui/shell/screen.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace tolvane {

class LazyRefresh;
class Repositories;
class SegmentedControl;
struct AnalyticsCards;
struct CardTable;

inline constexpr char TURNOVER_DAYS_KEY[] = "analytics/turnover_days";
inline constexpr int DEFAULT_TURNOVER_DAYS = 90;
inline constexpr int PROFIT_CHART_LIMIT = 12;
inline constexpr int TURNOVER_CHART_LIMIT = 15;
inline constexpr int STALE_CHART_LIMIT = 15;
inline constexpr int LOW_CHART_LIMIT = 15;

// Asks where to save the purchase-suggestion sheet; an empty path cancels.
using PdfPathDialog
    = std::function<QString(QWidget *parent, const QString &title, const QString &default_name, const QString &filter)>;
// Installs `dialog` (empty: the standard save dialog) and returns the previous one.
PdfPathDialog set_purchase_pdf_dialog(PdfPathDialog dialog);

// The analytics board: stock health, purchasing, revenue and repairs in ten
// cards; most show a bar chart or a table.
class AnalyticsView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    explicit AnalyticsView(Repositories &repositories, QWidget *parent = nullptr);

    void refresh_data() override;
    // Reads on a worker; the cards keep what they show until the new data arrives.
    void reload();
    bool loading() const { return _load.running(); }
    // What a reload runs on the worker (read_analytics_figures); tests hold it back.
    using FiguresRead = std::function<AnalyticsFigures(Repositories &, const AnalyticsInputs &)>;
    void set_figures_read(FiguresRead read) { _read = std::move(read); }
    // Today's date and the current time; tests fix them.
    void set_clock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

    // Cards by key: "category", "restock", "stale", "turnover", "purchase_cost",
    // "suppliers", "profit", "work_orders".
    BarChart *chart(const QString &key) const { return _charts.value(key); }
    QTableView *table(const QString &key) const { return _tables.value(key); }
    // The overview and margin numbers, in tile order.
    const QList<QLabel *> &overview_numbers() const { return _overview; }
    const QList<QLabel *> &margin_numbers() const { return _margin; }
    QLabel *work_order_summary() const { return _work_order_summary; }
    SegmentedControl *stale_presets() const { return _stale_presets; }
    SegmentedControl *turnover_presets() const { return _turnover_presets; }
    QComboBox *profit_period() const { return _profit_period; }
    QPushButton *pdf_button() const { return _pdf_button; }
    QList<QLabel *> band_labels() const;
    int stale_days() const { return _stale_days; }
    int turnover_days() const { return _turnover_days; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_chart_card(const QString &key, const QString &title, const QString &help, const QStringList &headers,
        const QList<QWidget *> &controls, QWidget *above = nullptr);
    void _fill(const QString &key, const CardTable &card);
    void _store_days();
    AnalyticsInputs _inputs() const;
    void _show_cards(const AnalyticsCards &cards, const AnalyticsInputs &inputs);
    void _load_stale();
    void _load_turnover();
    void _load_profit();
    QMap<qint64, Item> _active_items();
    void _make_pdf();

    Repositories &_repositories;
    std::function<QDateTime()> _clock;
    FiguresRead _read = read_analytics_figures;
    LazyRefresh *_refresh = nullptr;
    LatestLoad _load;
    LatestLoad _stale_load;
    LatestLoad _turnover_load;
    LatestLoad _profit_load;
    QDate _loaded_day;  // a show on another day reads again
    int _stale_days;
    int _turnover_days;
    QList<StockLevel> _low_stock;
    QMap<QString, BarChart *> _charts;
    QMap<QString, QTableView *> _tables;
    QList<QLabel *> _overview;
    QList<QLabel *> _margin;
    QList<QLabel *> _bands;
    QLabel *_work_order_summary = nullptr;
    SegmentedControl *_stale_presets = nullptr;
    SegmentedControl *_turnover_presets = nullptr;
    QComboBox *_profit_period = nullptr;
    QPushButton *_pdf_button = nullptr;
};

}  // namespace tolvane
