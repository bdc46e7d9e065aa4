#include "ui/widgets/column_fit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace tolvane {

namespace {

// num / den rounded to the nearest integer, exact halves to the even one;
// done in integers so no floating-point tie is ever misjudged. den > 0.
int round_ratio(long long num, long long den)
{
    long long q = num / den;
    long long r = num % den;
    if (r < 0) {
        r += den;
        q -= 1;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        q += 1;
    return static_cast<int>(q);
}

long long total(const QList<int> &widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0LL);
}

// The first of the widest entries among `candidates` (indexes into widths).
int widest(const QList<int> &widths, const QList<int> &candidates)
{
    int best = candidates.front();
    for (int i : candidates) {
        if (widths[i] > widths[best])
            best = i;
    }
    return best;
}

void settle_difference(QList<int> &widths, const QList<int> &candidates, int width, int min_width)
{
    if (candidates.isEmpty())
        return;
    const long long d = width - total(widths);
    if (d != 0) {
        const int i = widest(widths, candidates);
        widths[i] = std::max<long long>(min_width, widths[i] + d);
    }
}

// A cheap guess at a text's width, in narrow characters: wide (East Asian)
// characters count twice. Only picks which rows are measured.
int text_weight(const QString &text)
{
    int weight = 0;
    for (const QChar ch : text)
        weight += ch.unicode() >= 0x1100 && !ch.isLowSurrogate() ? 2 : 1;
    return weight;
}

// How many rows of a column go through the delegate.
constexpr size_t MEASURED_ROWS = 8;

QList<int> all_indexes(int count)
{
    QList<int> out(count);
    std::iota(out.begin(), out.end(), 0);
    return out;
}

}  // namespace

QList<int> proportional_widths(QList<int> contents, int width, int min_width)
{
    for (int &c : contents)
        c = std::max(c, min_width);
    const long long sum = total(contents);
    if (contents.isEmpty() || width <= 0 || sum == 0)
        return contents;
    QList<int> widths;
    widths.reserve(contents.size());
    if (sum >= width) {
        for (int c : contents)
            widths.append(std::max(min_width, round_ratio(static_cast<long long>(c) * width, sum)));
    } else {
        // Spare width is added, not multiplied: columns tend to equal widths.
        const int spare = static_cast<int>((width - sum) / contents.size());
        for (int c : contents)
            widths.append(c + spare);
    }
    settle_difference(widths, all_indexes(widths.size()), width, min_width);
    return widths;
}

QList<int> scaled_widths(const QList<int> &widths, int width, int min_width)
{
    const long long sum = total(widths);
    if (widths.isEmpty() || width <= 0 || sum <= 0)
        return widths;
    QList<int> out;
    out.reserve(widths.size());
    for (int w : widths)
        out.append(std::max(min_width, round_ratio(static_cast<long long>(w) * width, sum)));
    settle_difference(out, all_indexes(out.size()), width, min_width);
    return out;
}

QList<int> dragged_widths(QList<int> widths, int index, int new_width, int width, int min_width)
{
    const int count = static_cast<int>(widths.size());
    if (count < 2 || index < 0 || index >= count || width <= 0)
        return widths;
    for (int &w : widths)
        w = std::max(w, min_width);
    const int n = std::max(min_width, std::min(new_width, width - min_width * (count - 1)));
    QList<int> others;
    long long others_sum = 0;
    for (int i = 0; i < count; ++i) {
        if (i != index) {
            others.append(i);
            others_sum += widths[i];
        }
    }
    const long long rest = width - n;
    for (int i : others) {
        widths[i] = others_sum > 0 ? std::max(min_width, round_ratio(widths[i] * rest, others_sum))
                                   : std::max<int>(min_width, static_cast<int>(rest / others.size()));
    }
    widths[index] = n;
    settle_difference(widths, others, width, min_width);
    return widths;
}

FitWidthColumns::FitWidthColumns(QTableView *view, int min_width, QObject *parent)
    : QObject(parent ? parent : view)
    , _view(view)
    , _min_width(min_width)
{
    QHeaderView *header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(header, &QHeaderView::sectionResized, this, &FitWidthColumns::on_section_resized);
    view->viewport()->installEventFilter(this);
}

int FitWidthColumns::width_to_fill() const
{
    return _view ? _view->viewport()->width() - 1 : 0;
}

int FitWidthColumns::content_width(int column) const
{
    if (!_view || !_view->model())
        return 0;
    _view->ensurePolished();
    const QAbstractItemModel *model = _view->model();
    const QHeaderView *rows = _view->verticalHeader();
    const QModelIndex root = _view->rootIndex();
    // The rows sizeHintForColumn measures: those shown in the viewport, then
    // on below and above it until the header's precision is reached.
    const int precision = _view->horizontalHeader()->resizeContentsPrecision();
    const int count = rows->count();
    const int top = std::max(0, rows->visualIndexAt(0));
    int bottom = rows->visualIndexAt(_view->viewport()->height());
    if (!_view->isVisible() || bottom == -1)
        bottom = count - 1;
    const int limit = precision < 0 ? count : precision == 0 ? bottom - top + 1 : precision;
    std::vector<std::pair<int, int>> weights;  // (weight, logical row)
    const auto take = [&](int visual) {
        const int logical = rows->logicalIndex(visual);
        if (rows->isSectionHidden(logical))
            return;
        weights.emplace_back(text_weight(model->index(logical, column, root).data().toString()), logical);
    };
    int below = top;
    for (; below < count && static_cast<int>(weights.size()) < limit && (precision != 0 || below <= bottom); ++below)
        take(below);
    for (int above = top - 1; above >= 0 && static_cast<int>(weights.size()) < limit && precision != 0; --above)
        take(above);
    const size_t measured = std::min(weights.size(), MEASURED_ROWS);
    std::partial_sort(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(measured), weights.end(),
        [](const auto &a, const auto &b) { return a.first > b.first; });
    int hint = 0;
    for (size_t i = 0; i < measured; ++i)
        hint = std::max(hint, _view->sizeHintForIndex(model->index(weights[i].second, column, root)).width());
    return _view->showGrid() ? hint + 1 : hint;
}

QList<int> FitWidthColumns::visible_columns() const
{
    QList<int> columns;
    if (!_view || !_view->model())
        return columns;
    const QHeaderView *header = _view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append(logical);
    }
    return columns;
}

QList<int> FitWidthColumns::current_widths(const QList<int> &columns) const
{
    QList<int> widths;
    for (int c : columns)
        widths.append(_view->horizontalHeader()->sectionSize(c));
    return widths;
}

void FitWidthColumns::apply(const QList<int> &columns, const QList<int> &widths)
{
    // Our own changes must trigger neither the drag rule nor the resize rule.
    _busy = true;
    QHeaderView *header = _view->horizontalHeader();
    for (int i = 0; i < columns.size(); ++i)
        header->resizeSection(columns[i], widths[i]);
    _busy = false;
}

void FitWidthColumns::init_widths()
{
    // A view not shown yet still has its default size: widths fitted to that
    // would be scaled up later and the contents' proportions lost. It runs
    // when the viewport is shown instead.
    if (_initialised || !_view || !_view->isVisible() || !_view->model()
        || _view->model()->rowCount(_view->rootIndex()) == 0)
        return;
    const QList<int> columns = visible_columns();
    const int width = width_to_fill();
    if (columns.isEmpty() || width <= 0)
        return;
    QList<int> contents;
    // A column's own title counts as content: short cells under a long
    // (translated) title would otherwise cut the title.
    const QHeaderView *header = _view->horizontalHeader();
    for (int c : columns)
        contents.append(std::max({content_width(c), header->sectionSizeHint(c), _min_width}));
    apply(columns, proportional_widths(contents, width, _min_width));
    _initialised = true;
}

void FitWidthColumns::fit_to_viewport(int skip_column)
{
    QList<int> columns = visible_columns();
    columns.removeAll(skip_column);
    const int width = width_to_fill();
    if (columns.isEmpty() || width <= 0)
        return;
    const QList<int> widths = current_widths(columns);
    if (total(widths) <= 0)
        return;
    apply(columns, scaled_widths(widths, width, _min_width));
}

bool FitWidthColumns::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::Show) && _view && watched == _view->viewport() && !_busy) {
        // A viewport laid out before it was shown may change its size again
        // without a Resize of its own: its Show counts as one.
        const bool was_initialised = _initialised;
        init_widths();
        // Widths just set from the contents already fill this size.
        if (was_initialised == _initialised)
            fit_to_viewport();
    }
    return QObject::eventFilter(watched, event);
}

void FitWidthColumns::on_section_resized(int logical, int, int new_size)
{
    if (_busy || !_view)
        return;
    const QHeaderView *header = _view->horizontalHeader();
    if (header->isSectionHidden(logical))
        return;
    // Qt resizes a section to 0 just before hiding it; the columns left
    // visible then take up its width instead of leaving a gap.
    if (new_size == 0) {
        fit_to_viewport(logical);
        return;
    }
    const QList<int> columns = visible_columns();
    const int width = width_to_fill();
    const int index = static_cast<int>(columns.indexOf(logical));
    if (index < 0 || columns.size() < 2 || width <= 0)
        return;
    apply(columns, dragged_widths(current_widths(columns), index, new_size, width, _min_width));
}

}  // namespace tolvane
