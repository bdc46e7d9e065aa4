#pragma once

#include "models/records.h"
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

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace tolvane {

class GridTableView;
class LazyRefresh;
class Repositories;
class SearchBar;
class TablePager;

// The price a ledger row carries: the charged price of a sale, the cost of a
// purchase, and for the other types the sell price when set, else the cost.
std::optional<double> txn_row_price(const InventoryTransaction &row);

// A number as plain decimal text: at most two decimals, no grouping, no
// exponent, trailing zeros and point dropped (100.00 -> "100").
QString plain_decimal(double value);

// A stored name made fit for a file name: the characters file systems refuse
// and control characters become "_".
QString file_name_safe(const QString &name);

// The ledger rows with the names they point at; texts computed once per load.
class TransactionTableModel : public ListModel {
    Q_OBJECT

public:
    enum Column {
        TIME,
        TYPE,
        NAME,
        SKU,
        QUANTITY,
        UNIT_PRICE,
        CUSTOMER,
        SUPPLIER,
        WORK_ORDER,
        OPERATOR,
        REASON,
        REFERENCE,
        PHOTO,
        COLUMN_COUNT
    };

    explicit TransactionTableModel(QObject *parent = nullptr);

    // customers and suppliers hold only partners with that role.
    void set_rows(QList<InventoryTransaction> rows, QHash<qint64, Item> items, QHash<qint64, Partner> customers,
        QHash<qint64, QString> supplier_names, QHash<qint64, QString> order_numbers, QSet<qint64> with_photos);
    // Null for a row out of range.
    std::optional<InventoryTransaction> transaction_at(int row) const;

    static QStringList column_keys();
    static QStringList column_labels();

protected:
    QVariant sort_value(int row, int column) const override;
    QVariant cell_data(int row, int column, int role) const override;

private:
    QList<InventoryTransaction> _rows;
    QHash<qint64, Item> _items;
    QHash<qint64, Partner> _customers;
    QHash<qint64, QString> _supplier_names;
    QHash<qint64, QString> _order_numbers;
    QSet<qint64> _with_photos;
    std::vector<double> _prices;
};

// A type (or any) and a search text over every column's shown text.
class TransactionFilterProxy : public ListProxy {
    Q_OBJECT

public:
    explicit TransactionFilterProxy(QObject *parent = nullptr);

    void set_text(const QString &text);
    // The stored type text; empty for any type.
    void set_txn_type(const QString &type);

protected:
    bool accepts_row(int source_row) const override;

private:
    QString _type;
};

class HistoryView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    static constexpr int RECENT_LIMIT = 200;
    static constexpr int MAX_ROWS = 5000;

    using Today = std::function<QDate()>;
    explicit HistoryView(Repositories &repositories, Today today = {}, QWidget *parent = nullptr);

    void refresh_data() override;

    // The dates a range key loads, from the injected today; null for "recent".
    std::optional<std::pair<QDate, QDate>> range_dates(const QString &key) const;

    // The customer statement: its default file name, header and lines as the
    // proxy shows them now; nothing without a chosen customer.
    QString statement_file_name() const;
    QStringList statement_headers() const;
    QList<QStringList> statement_rows() const;
    void export_statement();
    void export_list();

    TransactionTableModel *model() const { return _model; }
    TransactionFilterProxy *proxy() const { return _proxy; }
    GridTableView *table() const { return _table; }
    SearchBar *search_bar() const { return _search_bar; }
    QComboBox *range_combo() const { return _range_combo; }
    QComboBox *type_combo() const { return _type_combo; }
    QComboBox *customer_combo() const { return _customer_combo; }
    QDateEdit *start_edit() const { return _start_edit; }
    QDateEdit *end_edit() const { return _end_edit; }
    QWidget *custom_range() const { return _custom_range; }
    QLabel *count_label() const { return _count_label; }
    QLabel *empty_hint() const { return _empty_hint; }
    TablePager *pager() const { return _pager; }
    QPushButton *export_button() const { return _export_button; }
    QAction *statement_action() const { return _statement_action; }
    bool capped() const { return _capped; }
    int loads() const { return _loads; }

private:
    void _refill_customers();
    void _reload();
    void _update_count_line();
    std::optional<qint64> _customer_id() const;

    Repositories &_repositories;
    Today _today;
    TransactionTableModel *_model = nullptr;
    TransactionFilterProxy *_proxy = nullptr;
    GridTableView *_table = nullptr;
    SearchBar *_search_bar = nullptr;
    QComboBox *_range_combo = nullptr;
    QComboBox *_type_combo = nullptr;
    QComboBox *_customer_combo = nullptr;
    QDateEdit *_start_edit = nullptr;
    QDateEdit *_end_edit = nullptr;
    QWidget *_custom_range = nullptr;
    QLabel *_count_label = nullptr;
    QLabel *_empty_hint = nullptr;
    TablePager *_pager = nullptr;
    QPushButton *_export_button = nullptr;
    QAction *_statement_action = nullptr;
    LazyRefresh *_refresh = nullptr;
    bool _capped = false;
    int _loads = 0;
};

}  // namespace tolvane
