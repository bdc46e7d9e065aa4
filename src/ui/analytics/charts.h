#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QStackedWidget;

namespace tolvane {

class SegmentedControl;

inline constexpr int ROW_HEIGHT = 32;
inline constexpr int BAR_HEIGHT = 18;
inline constexpr int PADDING = 14;
inline constexpr int LABEL_WIDTH = 116;
inline constexpr int VALUE_WIDTH = 100;
inline constexpr int GAP = 10;
inline constexpr double MIN_BAR_PX = 2.0;

inline constexpr int SPARK_MIN_HEIGHT = 44;
inline constexpr int SPARK_PADDING = 6;
inline constexpr double SPARK_LINE_WIDTH = 2.0;
inline constexpr double SPARK_DOT_RADIUS = 2.6;
inline constexpr int SPARK_FILL_ALPHA = 38;

// The palette token a sparkline tone paints in; "accent" for an unknown tone.
QString spark_tone_token(const QString &tone);

struct Bar {
    QString label;
    double value = 0.0;
    QString text;  // written at the row's right end, independent of the value
};

// Horizontal bars: label, track with its bar, display text; colours from the
// active palette at every paint.
class BarChart : public QWidget {
    Q_OBJECT

public:
    explicit BarChart(QWidget *parent = nullptr);

    void set_bars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return _bars; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Bar> _bars;
};

// A mini trend line, oldest value first.
class Sparkline : public QWidget {
    Q_OBJECT

public:
    explicit Sparkline(const QString &tone = QStringLiteral("accent"), QWidget *parent = nullptr);

    // An empty tone keeps the current one.
    void set_values(const QList<double> &values, const QString &tone = QString());
    const QList<double> &values() const { return _values; }
    QString tone() const { return _tone; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<double> _values;
    QString _tone;
};

// One data set as a chart (first) or a table, with a two-segment switch.
class ChartTablePanel : public QWidget {
    Q_OBJECT

public:
    // Takes ownership of both. Without embed_toggle the caller places toggle().
    ChartTablePanel(QWidget *chart, QWidget *table, bool embed_toggle = true, QWidget *parent = nullptr);

    SegmentedControl *toggle() const { return _toggle; }
    QStackedWidget *stack() const { return _stack; }

private:
    SegmentedControl *_toggle;
    QStackedWidget *_stack;
};

}  // namespace tolvane
