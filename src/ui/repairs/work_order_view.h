#pragma once

#include "models/records.h"
#include "ui/kit/async.h"
#include "ui/shell/screen.h"
#include "ui/widgets/list_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace tolvane {

class GridTableView;
class LazyRefresh;
class Repositories;
class SearchBar;
class TablePager;
class WorkOrderDialog;

// Every work order with its customer, device, fault, status and warranty.
// The warranty texts are built once per day, since "soon" and "expired"
// follow the current date, and each row's expiry is parsed once at load; the
// warranty column sorts on the expiry, which orders exactly as its texts do.
class WorkOrderTableModel : public ListModel {
    Q_OBJECT

public:
    enum Column { ORDER_NO, CUSTOMER, DEVICE, FAULT, STATUS, WARRANTY, CREATED, UPDATED, COLUMN_COUNT };
    using Clock = std::function<QDate()>;

    // The shown texts are the order's own strings (or the dash, or a status
    // label), so a load allocates no second copy of them.
    struct Row {
        WorkOrderLine line;
        std::optional<QDate> expiry;  // parsed once at load
    };
    // The orders with what their texts need; built anywhere, off the GUI thread too.
    struct Rows {
        std::vector<Row> orders;
        std::vector<QString> status_labels;  // by status
        QDate day;  // of the warranty texts
        std::vector<QString> warranty_texts;
        SortRanks ranks;
    };

    explicit WorkOrderTableModel(QObject *parent = nullptr);

    // Orders as listed (newest first), their warranty texts as of today,
    // ranked for `sort`.
    static Rows build(QList<WorkOrderLine> orders, const QDate &today, const SortSpec &sort = {});
    // Replaces the rows in one reset.
    void set_rows(Rows rows);
    qint64 order_id_at(int row) const;
    WorkOrderStatus status_at(int row) const;
    const QString &text(int row, int column) const override;
    std::optional<qint64> row_key(int row) const override { return order_id_at(row); }
    // "active", "soon" or "expired" today; absent without a warranty.
    std::optional<QString> warranty_status_at(int row) const;

    // Where "today" comes from; the system date unless a test sets it.
    void set_clock(Clock clock) { _clock = std::move(clock); }
    QDate today() const { return _clock(); }

    static QStringList column_keys();
    static QStringList column_labels();

protected:
    QVariant sort_value(int row, int column) const override;
    QVariant cell_data(int row, int column, int role) const override;

private:
    const QString &warranty_text(int row, const QDate &today) const;
    static std::vector<QString> warranty_texts(const std::vector<Row> &rows, const QDate &today);
    static const QString &row_text(const Row &row, int column, const std::vector<QString> &status_labels);

    std::vector<Row> _rows;
    std::vector<QString> _status_labels;
    Clock _clock;
    mutable QDate _texts_day;
    mutable std::vector<QString> _warranty_texts;
};

// The search text over every shown text, plus a status set and a warranty code.
class WorkOrderFilterProxy : public ListProxy {
    Q_OBJECT

public:
    explicit WorkOrderFilterProxy(QObject *parent = nullptr);

    void set_status_filter(std::optional<QSet<WorkOrderStatus>> statuses);
    void set_warranty_filter(std::optional<QString> code);

protected:
    bool accepts_row(int source_row) const override;

private:
    std::optional<QSet<WorkOrderStatus>> _statuses;
    std::optional<QString> _warranty;
};

// The work-order list: filters, the dialog for new and existing orders, CSV.
class WorkOrderView : public QWidget, public Refreshable, public OrderOpener {
    Q_OBJECT

public:
    // Runs a dialog modally and returns its result; tests answer it instead.
    using DialogRunner = std::function<int(WorkOrderDialog &)>;

    explicit WorkOrderView(Repositories &repositories, QWidget *parent = nullptr);

    void refresh_data() override;
    void open_order(const WorkOrder &order) override;
    void open_new_order();

    void set_dialog_runner(DialogRunner runner) { _run_dialog = std::move(runner); }

    WorkOrderTableModel *model() const { return _model; }
    WorkOrderFilterProxy *proxy() const { return _proxy; }
    GridTableView *table() const { return _table; }
    SearchBar *search_bar() const { return _search; }
    QComboBox *status_combo() const { return _status_combo; }
    QComboBox *warranty_combo() const { return _warranty_combo; }
    QPushButton *new_button() const { return _new_button; }
    QPushButton *export_button() const { return _export_button; }
    QLabel *empty_hint() const { return _empty_hint; }
    TablePager *pager() const { return _pager; }

private:
    void reload();
    void run(WorkOrderDialog &dialog);

    Repositories &_repositories;
    DialogRunner _run_dialog;
    WorkOrderTableModel *_model = nullptr;
    WorkOrderFilterProxy *_proxy = nullptr;
    GridTableView *_table = nullptr;
    SearchBar *_search = nullptr;
    QComboBox *_status_combo = nullptr;
    QComboBox *_warranty_combo = nullptr;
    QPushButton *_new_button = nullptr;
    QPushButton *_export_button = nullptr;
    QLabel *_empty_hint = nullptr;
    TablePager *_pager = nullptr;
    LazyRefresh *_refresh = nullptr;
    LatestLoad _load;
};

}  // namespace tolvane
