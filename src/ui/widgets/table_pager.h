#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QAbstractItemModel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QTableView;

namespace tolvane {

class FitWidthColumns;

inline constexpr int DEFAULT_ROWS_PER_PAGE = 50;

// The rows-per-page choices in list order; 0 shows every row on one page.
const QList<int> &rows_per_page_choices();

// The stored rows-per-page number; anything absent, not a number or not one
// of the choices reads as 50.
int read_rows_per_page(const QVariant &stored);

// The stored hidden columns: absent gives `default_hidden`; an empty text or
// a text starting with "[" hides nothing; otherwise the comma-separated keys
// that name a column. A list returned by the settings file is joined back.
QSet<QString> read_hidden_columns(
    const QVariant &stored, const QStringList &column_keys, const QStringList &default_hidden);

struct TablePagerOptions {
    QStringList default_hidden {};
    QString count_unit {};  // the word after counts; empty gives "筆"
};

// The bar under a list page's table: rows per page, the column chooser and
// page navigation, with the choices remembered under "<settings_key>/...".
// It pages by hiding rows of the view, so the proxy keeps every matching row
// for sorting, filtering and export. It also fits the view's columns.
class TablePager : public QWidget {
    Q_OBJECT

public:
    // Throws std::invalid_argument when keys and labels differ in number.
    TablePager(QTableView *view, QAbstractItemModel *proxy, const QString &settings_key, const QStringList &column_keys,
        const QStringList &column_labels, const TablePagerOptions &options = {}, QWidget *parent = nullptr);

    // Appends a widget to the bar's right-hand slot.
    void set_right_widget(QWidget *widget);

    ~TablePager() override;

    // Recomputes the paging. Runs on every layout change and reset of the
    // proxy at once, and once after a run of row insertions and removals
    // (a filter change), before the view paints again.
    void refresh();
    void go_to_page(int page);

    int current_page() const { return _page; }
    int page_count() const;
    int rows_per_page() const { return _rows_per_page; }
    QString label_text() const;
    QComboBox *page_size_combo() const { return _size_combo; }
    QMenu *column_menu() const { return _column_menu; }
    QAbstractButton *first_button() const { return _first; }
    QAbstractButton *previous_button() const { return _previous; }
    QAbstractButton *next_button() const { return _next; }
    QAbstractButton *last_button() const { return _last; }
    FitWidthColumns *column_fit() const { return _fit; }

private:
    QString key(const char *name) const;
    void build_bar(const QSet<QString> &hidden);
    void set_column_shown(int column, bool shown);
    void show_page();
    void update_label();
    void on_page_size_chosen(int index);
    void hold_updates();
    void release_updates();
    void begin_row_burst();
    void show_every_row();
    void end_row_burst();

    QPointer<QTableView> _view;
    QAbstractItemModel *_proxy;
    QString _settings_key;
    QStringList _column_keys;
    QStringList _column_labels;
    QString _count_unit;
    int _rows_per_page = DEFAULT_ROWS_PER_PAGE;
    int _page = 0;
    bool _holding_updates = false;
    bool _in_row_burst = false;

    FitWidthColumns *_fit = nullptr;
    QComboBox *_size_combo = nullptr;
    QMenu *_column_menu = nullptr;
    QLabel *_page_label = nullptr;
    QAbstractButton *_first = nullptr;
    QAbstractButton *_previous = nullptr;
    QAbstractButton *_next = nullptr;
    QAbstractButton *_last = nullptr;
    QHBoxLayout *_right_slot = nullptr;
};

}  // namespace tolvane
