#pragma once

#include "models/ledger_reports.h"
#include "models/records.h"
#include "ui/kit/async.h"
#include "ui/shell/screen.h"
#include "ui/widgets/list_model.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>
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

// The live stock of the active items; low stock tints its row.
class StockTableModel : public ListModel {
    Q_OBJECT

public:
    enum Column { NAME, SKU, SPEC, CATEGORY, SUPPLIER, LOCATION, STOCK, REORDER, CREATED, COLUMN_COUNT };

    // The rows with their shown texts; built anywhere, off the GUI thread too.
    struct Rows {
        QList<StockLevel> levels;
        std::vector<QStringList> texts;
        SortRanks ranks;
    };

    explicit StockTableModel(QObject *parent = nullptr);

    static Rows build(QList<StockLevel> levels, const QHash<qint64, QString> &category_names,
        const QHash<qint64, QString> &supplier_names, const QHash<qint64, ItemListing> &items,
        const SortSpec &sort = {});
    // Replaces the rows as one reset.
    void set_rows(Rows rows);
    const StockLevel &stock_at(int row) const { return _rows.at(row); }

    static QStringList column_keys();
    static QStringList column_labels();

    std::optional<qint64> row_key(int row) const override { return _rows.at(row).item_id; }

protected:
    QVariant sort_value(int row, int column) const override;
    QVariant row_tint(int row) const override;

private:
    QList<StockLevel> _rows;
};

// Text over every column's shown text first, then the stock mode.
class StockFilterProxy : public ListProxy {
    Q_OBJECT

public:
    enum Mode { ALL = 0, LOW = 1, OUT = 2 };

    explicit StockFilterProxy(QObject *parent = nullptr);
    void set_stock_mode(int mode);
    int stock_mode() const { return _mode; }

protected:
    bool accepts_row(int source_row) const override;

private:
    int _mode = ALL;
};

class StockView : public QWidget, public Refreshable, public SignalSource {
    Q_OBJECT

public:
    explicit StockView(Repositories &repositories, QWidget *parent = nullptr);

    void refresh_data() override;
    ScreenSignals *screen_signals() override { return _signals; }

    StockTableModel *model() const { return _model; }
    StockFilterProxy *proxy() const { return _proxy; }
    GridTableView *table() const { return _table; }
    SearchBar *search_bar() const { return _search_bar; }
    QComboBox *warehouse_filter() const { return _warehouse_combo; }
    QComboBox *mode_combo() const { return _mode_combo; }
    QLabel *empty_hint() const { return _empty_hint; }
    TablePager *pager() const { return _pager; }
    QPushButton *export_button() const { return _export_button; }

    // The context action of a proxy row, as a right click there offers it.
    void request_stocktake(int proxy_row);
    // What a double-click on a proxy row does.
    void open_item(int proxy_row);

private:
    void _refill_warehouses();
    void _reload();
    void _context_menu(const QPoint &position);

    Repositories &_repositories;
    ScreenSignals *_signals = new ScreenSignals(this);
    StockTableModel *_model = nullptr;
    StockFilterProxy *_proxy = nullptr;
    GridTableView *_table = nullptr;
    SearchBar *_search_bar = nullptr;
    QComboBox *_warehouse_combo = nullptr;
    QComboBox *_mode_combo = nullptr;
    QLabel *_empty_hint = nullptr;
    TablePager *_pager = nullptr;
    QPushButton *_export_button = nullptr;
    LazyRefresh *_refresh = nullptr;
    LatestLoad _load;
};

}  // namespace tolvane
