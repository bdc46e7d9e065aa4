/*
 * Paints labelled bars and a small trend line, and pairs a chart with a table behind a two-way
 * switch. The setters just store the data and ask for a repaint. The paint handlers work out the
 * geometry from the current widget size and take colours from the active palette, so no cached
 * drawing has to be kept in step with either. The bar widget also ties its minimum height to its
 * row count, which is how a surrounding layout learns to make room.
 */
#include "ui/analytics/charts.h"

#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tolvane {

namespace {

constexpr double CORNER_RADIUS = 4.0;
constexpr int TOGGLE_SPACING = 8;

struct BarTr {
    Q_DECLARE_TR_FUNCTIONS(BarChart)
};

struct PanelTr {
    Q_DECLARE_TR_FUNCTIONS(ChartTablePanel)
};

// An empty chart still reserves one row, where the "no data" text goes: 0 bars give 2 * 14 + 32 =
// 60 px, 3 bars give 28 + 96 = 124 px.
int bar_chart_min_height(qsizetype bars)
{
    return 2 * PADDING + ROW_HEIGHT * static_cast<int>(std::max<qsizetype>(1, bars));
}

}  // namespace

QString spark_tone_token(const QString &tone)
{
    if (tone == QLatin1String("success") || tone == QLatin1String("warning") || tone == QLatin1String("danger"))
        return tone;
    // The tones above share their name with a palette token; this one has to be mapped to another
    // name.
    if (tone == QLatin1String("neutral"))
        return QStringLiteral("text_muted");
    return QStringLiteral("accent");
}

BarChart::BarChart(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(bar_chart_min_height(0));
}

void BarChart::set_bars(const QList<Bar> &bars)
{
    _bars = bars;
    setMinimumHeight(bar_chart_min_height(_bars.size()));
    updateGeometry();
    // New bars may leave the height as it was, and then no resize would bring a repaint, so it is
    // asked for here.
    update();
}

void BarChart::paintEvent(QPaintEvent *)
{
    const Palette &palette = active_palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_bars.isEmpty()) {
        painter.setPen(palette.color(u"text_muted"));
        painter.drawText(rect(), Qt::AlignCenter, BarTr::tr("尚無資料"));
        return;
    }
    const QColor label_colour = palette.color(u"text");
    const QColor text_colour = palette.color(u"text_muted");
    const QColor bar_colour = palette.color(u"accent");
    const QColor track_colour = palette.color(u"border");

    // The largest value fills the track and the others scale to it. Starting from the first value
    // instead of 0 leaves the maximum at or below 0 when no value is positive; the check in the
    // loop then skips the division and leaves the tracks empty.
    double maximum = _bars.first().value;
    for (const Bar &bar : _bars)
        maximum = std::max(maximum, bar.value);
    const int bar_x = PADDING + LABEL_WIDTH + GAP;
    // What remains between the label and value columns. At a width of 400 the track starts at 14 +
    // 116 + 10 = 140 and is 400 - 140 - 100 - 10 - 14 = 136 px long; a very narrow widget gets 1
    // px instead of a negative length.
    const int full = std::max(1, width() - bar_x - VALUE_WIDTH - GAP - PADDING);
    const QFontMetrics metrics(font());
    const int bar_offset = (ROW_HEIGHT - BAR_HEIGHT) / 2;

    for (qsizetype i = 0; i < _bars.size(); ++i) {
        const Bar &bar = _bars.at(i);
        const int top = PADDING + ROW_HEIGHT * static_cast<int>(i);
        painter.setPen(label_colour);
        painter.drawText(QRect(PADDING, top, LABEL_WIDTH, ROW_HEIGHT), Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(bar.label, Qt::ElideRight, LABEL_WIDTH));

        const QRectF track(bar_x, top + bar_offset, full, BAR_HEIGHT);
        painter.setPen(Qt::NoPen);
        painter.setBrush(track_colour);
        painter.drawRoundedRect(track, CORNER_RADIUS, CORNER_RADIUS);
        if (maximum > 0 && bar.value > 0) {
            // A small positive value stays visible: 1 out of 1000 on a 136 px track would be 0.136
            // px and is drawn 2 px long.
            const double length = std::max(MIN_BAR_PX, full * bar.value / maximum);
            painter.setBrush(bar_colour);
            painter.drawRoundedRect(QRectF(track.x(), track.y(), length, BAR_HEIGHT), CORNER_RADIUS, CORNER_RADIUS);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(text_colour);
        painter.drawText(
            QRect(bar_x + full + GAP, top, VALUE_WIDTH, ROW_HEIGHT), Qt::AlignRight | Qt::AlignVCenter, bar.text);
    }
}

Sparkline::Sparkline(const QString &tone, QWidget *parent)
    : QWidget(parent)
    , _tone(tone)
{
    setMinimumHeight(SPARK_MIN_HEIGHT);
}

void Sparkline::set_values(const QList<double> &values, const QString &tone)
{
    _values = values;
    if (!tone.isEmpty())
        _tone = tone;
    update();
}

void Sparkline::paintEvent(QPaintEvent *)
{
    const Palette &palette = active_palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = SPARK_PADDING;
    const double top = SPARK_PADDING;
    const double box_width = std::max(1.0, double(width() - 2 * SPARK_PADDING));
    const double box_height = std::max(1.0, double(height() - 2 * SPARK_PADDING));
    const double bottom = top + box_height;

    const auto [lo_it, hi_it] = std::minmax_element(_values.cbegin(), _values.cend());
    // The size check must come first, because an empty list gives end iterators that may not be
    // dereferenced. Returning here for a single value or a flat series also keeps n - 1 and hi -
    // lo above zero for the divisions below.
    if (_values.size() < 2 || *lo_it == *hi_it) {
        QPen pen(palette.color(u"border"));
        pen.setWidthF(1.0);
        painter.setPen(pen);
        const double middle = top + box_height / 2.0;
        painter.drawLine(QPointF(left, middle), QPointF(left + box_width, middle));
        return;
    }
    const double lo = *lo_it;
    const double hi = *hi_it;
    const qsizetype n = _values.size();
    QList<QPointF> points;
    points.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = left + box_width * double(i) / double(n - 1);
        // Screen y grows downwards, hence the subtraction from the bottom. In a box 32 px high the
        // values 10, 20, 15 land 0, 32 and 16 px above the bottom.
        const double y = bottom - box_height * (_values.at(i) - lo) / (hi - lo);
        points.append(QPointF(x, y));
    }
    QColor colour = palette.color(spark_tone_token(_tone));

    // The outline runs down to the bottom edge at both ends, so the tint fills the space under the
    // line.
    QPainterPath area;
    area.moveTo(points.first().x(), bottom);
    for (const QPointF &point : std::as_const(points))
        area.lineTo(point);
    area.lineTo(points.last().x(), bottom);
    area.closeSubpath();
    QColor fill = colour;
    fill.setAlpha(SPARK_FILL_ALPHA);
    painter.fillPath(area, fill);

    QPainterPath line;
    line.moveTo(points.first());
    for (qsizetype i = 1; i < n; ++i)
        line.lineTo(points.at(i));
    QPen pen(colour);
    pen.setWidthF(SPARK_LINE_WIDTH);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Marks the newest value. The padding of 6 px leaves room for its radius of 2.6 px at the
    // widget's edge.
    painter.drawEllipse(points.last(), SPARK_DOT_RADIUS, SPARK_DOT_RADIUS);
}

ChartTablePanel::ChartTablePanel(QWidget *chart, QWidget *table, bool embed_toggle, QWidget *parent)
    : QWidget(parent)
    , _toggle(new SegmentedControl({{PanelTr::tr("圖表"), 0}, {PanelTr::tr("表格"), 1}}, 0, this))
    , _stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(TOGGLE_SPACING);
    if (embed_toggle) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(_toggle);
        layout->addLayout(row);
    }
    // The order matters: the handler below uses the segment's value as the page index, so the
    // chart must be page 0 and the table page 1.
    _stack->addWidget(chart);
    _stack->addWidget(table);
    layout->addWidget(_stack);
    connect(_toggle, &SegmentedControl::selected, this,
        [this](const QVariant &value) { _stack->setCurrentIndex(value.toInt()); });
}

}  // namespace tolvane
