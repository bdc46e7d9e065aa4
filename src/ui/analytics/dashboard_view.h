#pragma once

#include "ui/analytics/dashboard_figures.h"
#include "ui/kit/async.h"
#include "ui/shell/screen.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QTimer;

namespace tolvane {

class LazyRefresh;
class Repositories;
class Sparkline;

inline constexpr int RECENT_DEFAULT = 10;
inline constexpr int RECENT_MIN = 3;
inline constexpr int RECENT_MAX = 30;
inline constexpr int STAT_MIN_CARD_W = 150;
inline constexpr int STAT_CARD_PAD = 16;
inline constexpr int STAT_COL_HYST = 24;
inline constexpr int DASHBOARD_FIT_DELAY_MS = 50;
inline constexpr int STAT_GRID_SPACING = 12;

// Columns for `count` cards of at least min_width, with a hysteresis of
// STAT_COL_HYST px around the boundaries once there is a layout.
int _grid_columns(int available, int count, int min_width, int spacing, int current);
// Recent rows that fit: a dead band of one row, then floor(slack / row height)
// more or fewer, between RECENT_MIN and RECENT_MAX.
int _fit_recent_rows(int viewport_height, int natural_height, int current, int row_height);
// "danger" below 0, "success" above, "neutral" at 0.
QString _margin_tone(double profit);

// One clickable number of the dashboard.
class StatCard : public QWidget {
    Q_OBJECT

public:
    explicit StatCard(const QString &caption, QWidget *parent = nullptr);

    // An empty detail leaves the tooltip as it was.
    void set_value(
        const QString &value, const QString &detail = QString(), const QString &tone = QStringLiteral("accent"));
    QLabel *number() const { return _number; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *_number;
    bool _pressed = false;
};

// A caption, a headline number and a 30-day sparkline in one card.
class TrendTile : public QWidget {
    Q_OBJECT

public:
    explicit TrendTile(
        const QString &caption, const QString &tone = QStringLiteral("accent"), QWidget *parent = nullptr);

    void set_data(const QList<double> &values, const QString &headline, const QString &tone);
    QLabel *headline() const { return _headline; }
    Sparkline *sparkline() const { return _sparkline; }

private:
    QLabel *_headline;
    Sparkline *_sparkline;
};

// The start page: seven stat cards, two 30-day trends and the newest ledger
// rows, as many as fit.
class DashboardView : public QWidget, public Refreshable, public SignalSource {
    Q_OBJECT

public:
    explicit DashboardView(Repositories &repositories, QWidget *parent = nullptr);

    void refresh_data() override;
    ScreenSignals *screen_signals() override { return _signals; }

    // The current time; tests fix it.
    void set_clock(std::function<QDateTime()> clock) { _clock = std::move(clock); }
    // Reads on a worker; the figures shown stay until the new ones arrive.
    void reload();
    // What a reload runs on the worker (read_dashboard_figures); tests hold it back.
    using FiguresRead = std::function<DashboardFigures(Repositories &, const QDateTime &, int, int)>;
    void set_figures_read(FiguresRead read) { _read = std::move(read); }
    bool loading() const { return _load.running(); }
    // Runs the pending fit now, as the timer would.
    void fit_now();
    // Runs the pending first load now, as the timer would.
    void load_now();
    bool load_pending() const { return _load_pending; }

    const QList<StatCard *> &cards() const { return _cards; }
    TrendTile *activity_tile() const { return _activity; }
    TrendTile *profit_tile() const { return _profit; }
    QTableWidget *recent_table() const { return _recent; }
    QLabel *recent_empty() const { return _recent_empty; }
    QPushButton *history_link() const { return _history_link; }
    QLabel *stamp() const { return _stamp; }
    QTimer *fit_timer() const { return _fit_timer; }
    QTimer *load_timer() const { return _load_timer; }
    int card_columns() const { return _columns; }
    int recent_rows() const { return _recent_rows; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _on_painted();
    void _show_figures(const DashboardFigures &figures);
    void _load_recent();
    void _show_recent(const RecentRows &recent);
    bool _inputs_changed() const;
    void _fit();
    void _on_load_timer();
    void _place_cards(int columns);

    Repositories &_repositories;
    ScreenSignals *_signals;
    std::function<QDateTime()> _clock;
    FiguresRead _read = read_dashboard_figures;
    LazyRefresh *_refresh = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    QGridLayout *_grid = nullptr;
    QList<StatCard *> _cards;
    TrendTile *_activity = nullptr;
    TrendTile *_profit = nullptr;
    QTableWidget *_recent = nullptr;
    QLabel *_recent_empty = nullptr;
    QPushButton *_history_link = nullptr;
    QLabel *_stamp = nullptr;
    QTimer *_fit_timer = nullptr;
    QTimer *_load_timer = nullptr;
    bool _load_pending = true;
    bool _painted = false;
    QList<QString> _card_routes;
    int _recent_rows = RECENT_DEFAULT;
    int _columns = 0;
    LatestLoad _load;
    LatestLoad _recent_load;
    // What the last load was for: a show on another day or with another
    // stale threshold reads again, any other show keeps the figures.
    QDate _loaded_day;
    int _loaded_stale_days = 0;
};

}  // namespace tolvane
