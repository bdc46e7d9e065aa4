#pragma once

#include "models/records.h"
#include "ui/kit/async.h"
#include "ui/shell/screen.h"
#include "ui/widgets/list_model.h"

#include <QDate>
#include <QList>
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
std::optional<double> txn_row_price(const TxnLine &row);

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

    // What a row keeps beside its texts: enough to filter, sort, total and open it.
    struct Shown {
        qint64 id = 0;
        TxnType txn_type = TxnType::PURCHASE;
        int quantity = 0;
        double price = 0.0;  // txn_row_price, 0 when unset
    };
    // One load's rows and texts, built on the worker that read them.
    struct Rows {
        std::vector<Shown> rows;
        std::vector<QStringList> texts;
    };

    explicit TransactionTableModel(QObject *parent = nullptr);

    static Rows build(const QList<TxnLine> &lines);
    void set_rows(Rows rows);
    // Null for a row out of range.
    std::optional<Shown> transaction_at(int row) const;

    static QStringList column_keys();
    static QStringList column_labels();

protected:
    QVariant sort_value(int row, int column) const override;
    QVariant cell_data(int row, int column, int role) const override;

private:
    std::vector<Shown> _rows;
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
    // Whether the shown rows reached MAX_ROWS.
    bool capped() const { return _capped; }
    // Loads started; the rows arrive once the worker delivers.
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
    LatestLoad _load;
    bool _capped = false;
    int _loads = 0;
};

}  // namespace tolvane
