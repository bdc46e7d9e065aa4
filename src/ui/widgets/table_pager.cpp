/*
 * Cuts the proxy's rows into pages by hiding the view's rows outside the current window, and keeps
 * the bar's label and buttons in step. Layout changes and resets of the proxy refresh the page at
 * once, while row insertions and removals open a burst that ends with one refresh from the event
 * loop. These paths share the page index, the page size and two flags, one for a running burst and
 * one for held repaints. A hold must be followed by a release, or the view stays frozen. The view
 * may be destroyed first, which is why the methods that change it test the pointer.
 */
#include "ui/widgets/table_pager.h"

#include "ui/kit/theme.h"
#include "ui/widgets/column_fit.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/list_model.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TablePager)
};
}  // namespace

namespace {

QToolButton *nav_button(const QString &icon, const QString &tooltip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(themed_icon(icon, QStringLiteral("muted"), true));
    button->setToolTip(tooltip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setFixedWidth(32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// The combo box is filled from this list and stored values are checked against it, so a new choice
// is added here alone.
const QList<int> &rows_per_page_choices()
{
    static const QList<int> choices {25, 50, 100, 200, 0};
    return choices;
}

// Parsing goes through text, so a stored number and a stored string both work: " 100 " reads as
// 100, while "75" is a number but no choice and gives the default. The ok flag tells a real 0 from
// a failed parse.
int read_rows_per_page(const QVariant &stored)
{
    bool ok = false;
    const int value = stored.toString().trimmed().toInt(&ok);
    if (!ok || !rows_per_page_choices().contains(value))
        return DEFAULT_ROWS_PER_PAGE;
    return value;
}

QSet<QString> read_hidden_columns(
    const QVariant &stored, const QStringList &column_keys, const QStringList &default_hidden)
{
    // Never stored differs from stored as empty: a user who has shown every column must not get
    // the default hidden ones back at the next start.
    if (!stored.isValid())
        return QSet<QString>(default_hidden.begin(), default_hidden.end());
    // The INI settings file hands an unquoted comma list back as a list.
    const QString text
        = stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(u',') : stored.toString();
    const QString trimmed = text.trimmed();
    QSet<QString> hidden;
    if (trimmed.isEmpty() || trimmed.startsWith(u'['))
        return hidden;
    // With columns id and name, "id, name,,old" gives id and name: the empty piece is skipped,
    // blanks are trimmed and the unknown key is dropped.
    for (const QString &piece : trimmed.split(u',', Qt::SkipEmptyParts)) {
        const QString key = piece.trimmed();
        if (column_keys.contains(key))
            hidden.insert(key);
    }
    return hidden;
}

TablePager::TablePager(QTableView *view, QAbstractItemModel *proxy, const QString &settings_key,
    const QStringList &column_keys, const QStringList &column_labels, const TablePagerOptions &options, QWidget *parent)
    : QWidget(parent)
    , _view(view)
    , _proxy(proxy)
    , _settings_key(settings_key)
    , _column_keys(column_keys)
    , _column_labels(column_labels)
    , _count_unit(options.count_unit.isEmpty() ? Tr::tr("筆") : options.count_unit)
{
    if (column_keys.size() != column_labels.size())
        throw std::invalid_argument("column_keys 與 column_labels 數量需一致");
    // The view must react to a proxy change before the pager re-pages it.
    if (view->model() != proxy)
        view->setModel(proxy);

    // Read before build_bar, which preselects the page size and the column ticks from these
    // values.
    QSettings settings;
    _rows_per_page = read_rows_per_page(settings.value(key("rows_per_page")));
    const QSet<QString> hidden
        = read_hidden_columns(settings.value(key("hidden_columns")), column_keys, options.default_hidden);
    build_bar(hidden);
    // Must exist before the refresh() at the end of the constructor, which uses it.
    _fit = new FitWidthColumns(view, FIT_MIN_COLUMN_WIDTH, this);
    for (int column = 0; column < _column_keys.size(); ++column)
        _view->setColumnHidden(column, hidden.contains(_column_keys[column]));

    // Qt's header re-hides every hidden row after a sort, one by one; with
    // repaints on, each of them walks the whole list.
    connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, &TablePager::hold_updates);
    // During a burst the page is cut here too, but the hold stays until end_row_burst; releasing
    // it now would let the view paint between two row changes.
    connect(proxy, &QAbstractItemModel::layoutChanged, this, [this] {
        refresh();
        if (!_in_row_burst)
            release_updates();
    });
    connect(proxy, &QAbstractItemModel::modelReset, this, &TablePager::refresh);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, &TablePager::begin_row_burst);
    connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TablePager::begin_row_burst);
    // The header keeps an index per hidden row across a sort and moves each
    // one: for a list of thousands of rows, more than the sort itself. With
    // every row shown the sort carries none; the layout change re-pages.
    if (auto *list = qobject_cast<ListProxy *>(proxy))
        connect(list, &ListProxy::sort_starting, this, &TablePager::show_every_row);
    refresh();
}

// A pager destroyed in mid-burst never receives its queued end_row_burst, so the view's repaints
// are switched back on here.
TablePager::~TablePager()
{
    if (_view)
        release_updates();
}

QString TablePager::key(const char *name) const
{
    return _settings_key + u'/' + QLatin1StringView(name);
}

void TablePager::build_bar(const QSet<QString> &hidden)
{
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);

    bar->addWidget(new QLabel(Tr::tr("每頁顯示"), this));
    _size_combo = pick_combo(true);
    _size_combo->setParent(this);
    // The number travels as item data and the text is for display, so the "全部" entry carries 0.
    for (int choice : rows_per_page_choices())
        _size_combo->addItem(choice == 0 ? Tr::tr("全部") : QString::number(choice), choice);
    // Selected before the signal is connected, so restoring the stored size does not write it
    // back. The index is found because read_rows_per_page returns one of the choices.
    _size_combo->setCurrentIndex(static_cast<int>(rows_per_page_choices().indexOf(_rows_per_page)));
    connect(_size_combo, &QComboBox::currentIndexChanged, this, &TablePager::on_page_size_chosen);
    bar->addWidget(_size_combo);
    bar->addWidget(new QLabel(Tr::tr("筆"), this));
    bar->addSpacing(12);

    auto *columns_button = new QPushButton(Tr::tr("欄位 ▾"), this);
    _column_menu = new QMenu(columns_button);
    for (int column = 0; column < _column_keys.size(); ++column) {
        QAction *action = _column_menu->addAction(_column_labels[column]);
        action->setCheckable(true);
        action->setChecked(!hidden.contains(_column_keys[column]));
        // Connected after setChecked for the same reason. The captured index assumes that keys,
        // labels and model columns share one order.
        connect(action, &QAction::toggled, this, [this, column](bool shown) { set_column_shown(column, shown); });
    }
    columns_button->setMenu(_column_menu);
    bar->addWidget(columns_button);
    bar->addStretch(1);

    _first = nav_button(QStringLiteral("mdi6.chevron-double-left"), Tr::tr("第一頁"), this);
    _previous = nav_button(QStringLiteral("mdi6.chevron-left"), Tr::tr("上一頁"), this);
    _page_label = new QLabel(this);
    _page_label->setObjectName(QStringLiteral("fieldCaption"));
    _page_label->setTextFormat(Qt::PlainText);
    _next = nav_button(QStringLiteral("mdi6.chevron-right"), Tr::tr("下一頁"), this);
    _last = nav_button(QStringLiteral("mdi6.chevron-double-right"), Tr::tr("最後一頁"), this);
    connect(_first, &QAbstractButton::clicked, this, [this] { go_to_page(0); });
    connect(_previous, &QAbstractButton::clicked, this, [this] { go_to_page(_page - 1); });
    connect(_next, &QAbstractButton::clicked, this, [this] { go_to_page(_page + 1); });
    connect(_last, &QAbstractButton::clicked, this, [this] { go_to_page(page_count() - 1); });
    bar->addWidget(_first);
    bar->addWidget(_previous);
    bar->addWidget(_page_label);
    bar->addWidget(_next);
    bar->addWidget(_last);
    bar->addStretch(1);

    _right_slot = new QHBoxLayout;
    _right_slot->setContentsMargins(0, 0, 0, 0);
    _right_slot->setSpacing(8);
    bar->addLayout(_right_slot);
}

void TablePager::set_right_widget(QWidget *widget)
{
    _right_slot->addWidget(widget);
}

// Rounds up: 101 rows at 50 a page give (101 + 49) / 50 = 3, and 100 rows give 2. An empty proxy
// still counts as one page, so page 0 is valid and the clamp in go_to_page has a proper range.
int TablePager::page_count() const
{
    const int total = _proxy->rowCount();
    if (total == 0)
        return 1;
    const int size = _rows_per_page > 0 ? _rows_per_page : std::max(total, 1);
    return (total + size - 1) / size;
}

void TablePager::refresh()
{
    if (!_view)
        return;
    _fit->init_widths();
    // A page that no longer exists falls back to the first, not the last: on page index 4 of 250
    // rows at 50 a page, a filter that leaves 120 rows makes 3 pages and the index becomes 0.
    if (_page >= page_count())
        _page = 0;
    show_page();
    update_label();
}

// The flag makes repeated holds count as one, so a single release ends them however many signals
// asked for it.
void TablePager::hold_updates()
{
    if (_holding_updates || !_view)
        return;
    _holding_updates = true;
    _view->setUpdatesEnabled(false);
}

void TablePager::release_updates()
{
    if (!_holding_updates || !_view)
        return;
    _holding_updates = false;
    // Back on, not back to what it was: a state read while another hold was
    // under way would keep the list from ever painting again.
    _view->setUpdatesEnabled(true);
}

void TablePager::begin_row_burst()
{
    // A filter change arrives as one removal or insertion per run of rows.
    // Qt's header rebuilds its hidden-row table on each of them, so all rows
    // are shown for the run and the page is cut once when it has ended.
    if (_in_row_burst || !_view)
        return;
    _in_row_burst = true;
    show_every_row();
    // Queued, so it runs once control is back in the event loop, after the row signals sent in the
    // same call. A direct call would cut the page before the rows have changed.
    QMetaObject::invokeMethod(this, &TablePager::end_row_burst, Qt::QueuedConnection);
}

// Takes a hold and does not release it: the layoutChanged handler or end_row_burst does. On the
// rowsAboutToBe signals the proxy still reports its old row count, which matches the rows the view
// has.
void TablePager::show_every_row()
{
    if (!_view)
        return;
    hold_updates();
    const int total = _proxy->rowCount();
    for (int row = 0; row < total; ++row) {
        if (_view->isRowHidden(row))
            _view->setRowHidden(row, false);
    }
}

void TablePager::end_row_burst()
{
    if (!_in_row_burst)
        return;
    _in_row_burst = false;
    // The page is cut while repaints are still held, so the next paint shows the finished page.
    refresh();
    release_updates();
}

void TablePager::go_to_page(int page)
{
    if (!_view)
        return;
    // Callers may pass any number: -1 becomes 0 and a page past the end becomes the last one.
    _page = std::clamp(page, 0, page_count() - 1);
    show_page();
    update_label();
    _view->scrollToTop();
}

// Shows the rows from `start` up to but not including `end`. Page index 2 at 50 a page with 120
// rows gives start 100 and end min(150, 120) = 120, so rows 100 to 119 stay visible. A page size
// of 0 keeps the full range.
void TablePager::show_page()
{
    const int total = _proxy->rowCount();
    int start = 0;
    int end = total;
    if (_rows_per_page > 0) {
        start = _page * _rows_per_page;
        end = std::min(start + _rows_per_page, total);
    }
    // Touch only rows whose state changes, with repaints held off: hiding
    // rows one by one with updates on costs time in every row of the list.
    _view->setUpdatesEnabled(false);
    for (int row = 0; row < total; ++row) {
        const bool hide = row < start || row >= end;
        if (_view->isRowHidden(row) != hide)
            _view->setRowHidden(row, hide);
    }
    // Inside a hold, repaints stay off for whoever took it to switch on again.
    if (!_holding_updates)
        _view->setUpdatesEnabled(true);
}

QString TablePager::label_text() const
{
    return _page_label->text();
}

void TablePager::update_label()
{
    const int total = _proxy->rowCount();
    const int pages = page_count();
    // Exactly one full page is not split: 50 rows at 50 a page show just the total, 51 bring up
    // the navigation.
    const bool split = _rows_per_page != 0 && total > _rows_per_page;
    if (split) {
        // One arg call with four strings replaces all markers in a single pass, so a percent sign
        // in the count unit is not taken for a marker.
        _page_label->setText(
            Tr::tr("第 %1/%2 頁（共 %3 %4）")
                .arg(QString::number(_page + 1), QString::number(pages), QString::number(total), _count_unit));
        _first->setEnabled(_page > 0);
        _previous->setEnabled(_page > 0);
        _next->setEnabled(_page < pages - 1);
        _last->setEnabled(_page < pages - 1);
    } else {
        _page_label->setText(Tr::tr("共 %1 %2").arg(QString::number(total), _count_unit));
    }
    for (QAbstractButton *button : {_first, _previous, _next, _last})
        button->setVisible(split);
}

void TablePager::on_page_size_chosen(int index)
{
    if (index < 0 || !_view)
        return;
    _rows_per_page = _size_combo->itemData(index).toInt();
    QSettings().setValue(key("rows_per_page"), _rows_per_page);
    // The old index would point at different rows under the new size.
    _page = 0;
    refresh();
    _view->scrollToTop();
}

void TablePager::set_column_shown(int column, bool shown)
{
    if (!_view)
        return;
    _view->setColumnHidden(column, !shown);
    // The whole set is read back from the view and rewritten, not just the toggled column. Keys
    // are joined with commas and split again by read_hidden_columns, so a key must not contain
    // one.
    QStringList hidden;
    for (int c = 0; c < _column_keys.size(); ++c) {
        if (_view->isColumnHidden(c))
            hidden.append(_column_keys[c]);
    }
    QSettings().setValue(key("hidden_columns"), hidden.join(u','));
}

}  // namespace tolvane
