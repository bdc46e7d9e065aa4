#pragma once

#include "models/records.h"
#include "ui/shell/screen.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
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
// Shown texts come straight from the loaded records; the warranty texts are
// built once per day, since "soon" and "expired" follow the current date, and
// each row's expiry is parsed once at load.
class WorkOrderTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ORDER_NO, CUSTOMER, DEVICE, FAULT, STATUS, WARRANTY, CREATED, UPDATED, COLUMN_COUNT };
    using Clock = std::function<QDate()>;

    explicit WorkOrderTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces orders and customer names in one reset; orders as listed (newest first).
    void set_rows(const QList<WorkOrder> &orders, const QHash<qint64, QString> &customer_names);
    const WorkOrder &order_at(int row) const;
    // The text a cell shows (the display role without a QVariant).
    QString display_text(int row, int column) const;
    // Compares two rows' shown texts of one column as QString::compare does.
    int compare_texts(int left_row, int right_row, int column, Qt::CaseSensitivity cs) const;
    // "active", "soon" or "expired" today; absent without a warranty.
    std::optional<QString> warranty_status_at(int row) const;

    // Where "today" comes from; the system date unless a test sets it.
    void set_clock(Clock clock) { _clock = std::move(clock); }
    // Holds one "today" for a pass over many rows (a sort), then lets go.
    void pin_today();
    void unpin_today() { _pinned.reset(); }

    static QStringList column_keys();
    static QStringList column_labels();

private:
    struct Row {
        WorkOrder order;
        QString customer;
        std::optional<QDate> expiry;  // parsed once at load
    };

    QDate today() const { return _pinned ? *_pinned : _clock(); }
    const QString &warranty_text(int row, const QDate &today) const;

    std::vector<Row> _rows;
    Clock _clock;
    std::optional<QDate> _pinned;
    QStringList _status_labels;  // in WORK_ORDER_STATUSES order
    QStringList _warranty_labels;  // active, soon, expired
    mutable QDate _texts_day;
    mutable std::vector<QString> _warranty_texts;
};

// The search text over every shown text, plus a status set and a warranty code.
class WorkOrderFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit WorkOrderFilterProxy(QObject *parent = nullptr);

    void set_status_filter(std::optional<QSet<WorkOrderStatus>> statuses);
    void set_warranty_filter(std::optional<QString> code);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    WorkOrderTableModel *orders() const { return _orders; }

    WorkOrderTableModel *_orders = nullptr;  // the source model, when it is one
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
};

}  // namespace tolvane
