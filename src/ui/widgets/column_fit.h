#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QTableView;

namespace tolvane {

inline constexpr int FIT_MIN_COLUMN_WIDTH = 40;

// The width rules of FitWidthColumns, in whole pixels; rounding goes to the
// nearest pixel with exact halves to the even neighbour. Free functions so
// the arithmetic can be checked without a view.

// First widths from natural content widths: shrink in proportion when the
// contents do not fit, otherwise share the spare width equally.
QList<int> proportional_widths(QList<int> contents, int width, int min_width);
// Every column scaled by the same factor to fill `width`.
QList<int> scaled_widths(const QList<int> &widths, int width, int min_width);
// Column `index` dragged to `new_width`; the others share the rest in
// proportion, each keeping at least `min_width`.
QList<int> dragged_widths(QList<int> widths, int index, int new_width, int width, int min_width);

// Keeps the visible columns of a table exactly as wide as its viewport (less
// a 1 px gutter) while the user can still drag column borders: widening one
// column narrows the others. No horizontal scroll bar is ever shown.
class FitWidthColumns : public QObject {
    Q_OBJECT

public:
    // Owned by `parent`, else by the view.
    explicit FitWidthColumns(QTableView *view, int min_width = FIT_MIN_COLUMN_WIDTH, QObject *parent = nullptr);

    // Sets the first widths from the contents, once; stays ready while the
    // view is not shown or has no rows or no width yet, and runs by itself
    // when its viewport is shown or resized.
    void init_widths();
    bool widths_initialised() const { return _initialised; }
    // The viewport's width less the right gutter.
    int width_to_fill() const;
    // What the view's sizeHintForColumn gives, from a sample: of the rows it
    // would measure, only those with the widest-looking texts go through the
    // delegate. Measuring a thousand rows per column took a long turn.
    int content_width(int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<int> visible_columns() const;
    QList<int> current_widths(const QList<int> &columns) const;
    void apply(const QList<int> &columns, const QList<int> &widths);
    void fit_to_viewport(int skip_column = -1);
    void on_section_resized(int logical, int old_size, int new_size);

    QPointer<QTableView> _view;
    int _min_width;
    bool _initialised = false;
    bool _busy = false;
};

}  // namespace tolvane
