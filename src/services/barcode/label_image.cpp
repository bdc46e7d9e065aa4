/*
 * Draws a stock label as an image with a barcode region and a text region, sized from millimetres
 * and a template. make_label gets both regions from label_layout, draws the symbol, fills in the
 * placeholders of each text field, then shrinks and wraps the lines until they fit and draws them.
 * Lines are measured by their ink and placed by those same boxes, so measuring and drawing must
 * use the same font. Loaded font families are kept for the whole run behind a mutex. The size
 * warning starts from the same layout as the drawing.
 */
#include "services/barcode/label_image.h"

#include "config.h"
#include "models/errors.h"
#include "services/barcode/symbols.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcLabelImage, "services.barcode.label_image")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(LabelPrint)
};

constexpr double MIN_TEXT_SCALE = 0.35;
constexpr double TEXT_SCALE_STEP = 0.05;
constexpr int TEXT_SCALE_TRIES = 14;  // 1.00 down to 0.35
// A font file larger than this is not a font; reading it would only stall.
constexpr qint64 MAX_FONT_FILE_BYTES = 64 * 1024 * 1024;

// Halves go away from zero: 2.5 becomes 3. The value must fit an int, which is one reason
// label_layout bounds the label's sides first.
int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// Characters that only separate one value from the next, in ASCII and full-width forms, plus white
// space. resolve_line drops a literal made of nothing else together with the empty value beside
// it.
bool is_joiner(char32_t c)
{
    switch (c) {
    case 0x00B7:
    case '-':
    case ',':
    case ':':
    case ';':
    case '|':
    case '/':
    case '\\':
    case 0x3001:
    case 0xFF0C:
    case 0xFF1B:
    case 0xFF1A:
    case 0xFF0E:
    case 0x3002:
        return true;
    default:
        return QChar::isSpace(c);
    }
}

// Joiners less the two full stops, and of the white space only space and tab.
bool is_end_trim(char32_t c)
{
    if (c == 0xFF0E || c == 0x3002)
        return false;
    if (c == ' ' || c == '\t')
        return true;
    return !QChar::isSpace(c) && is_joiner(c);
}

// An empty text counts as joiners only. resolve_line meets one wherever two placeholders touch or
// a placeholder starts or ends the line.
bool only_joiners(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (!is_joiner(c))
            return false;
    }
    return true;
}

QString trim_ends(const QString &text)
{
    QList<uint> points = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = points.size();
    while (begin < end && is_end_trim(points[begin]))
        ++begin;
    while (end > begin && is_end_trim(points[end - 1]))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + begin, end - begin);
}

// Older spellings are first mapped to the current token, so the comparisons below need to know one
// form only. An absent or blank value comes back empty, which tells resolve_line to drop the
// placeholder.
QString value_of_token(const QString &token, const Item &item)
{
    QString current = token;
    for (const auto &[legacy, modern] : LEGACY_FIELD_TOKENS) {
        if (token == QString::fromUtf8(legacy))
            current = QString::fromUtf8(modern);
    }
    if (current == QLatin1String("[name]"))
        return item.name.trimmed();
    if (current == QLatin1String("[spec]"))
        return item.spec.value_or(QString()).trimmed();
    if (current == QLatin1String("[sku]"))
        return item.sku.trimmed();
    if (current == QLatin1String("[location]"))
        return item.location.value_or(QString()).trimmed();
    if (current == QLatin1String("[unit]"))
        return item.unit.trimmed();
    return {};
}

// Decides whether a bracketed group is a placeholder at all. One that is not stays in the line as
// literal text, brackets included.
bool is_token(const QString &group)
{
    for (LabelFieldSource source : LABEL_FIELD_SOURCES) {
        if (group == placeholder_for(source))
            return true;
    }
    for (const auto &[legacy, modern] : LEGACY_FIELD_TOKENS) {
        if (group == QString::fromUtf8(legacy))
            return true;
    }
    return false;
}

// Font loading. Files that loaded stay registered for the run, and the
// family a stored path gave is kept for it, so a label looks no file up; a
// path that failed is tried (and warned about) again on the next label.
std::optional<QString> load_family(const QString &stored)
{
    // One lock covers both maps and the registration itself, so two threads drawing labels cannot
    // register the same file twice. registered is keyed by the resolved file path and chosen by
    // the stored text, so different stored texts that resolve to one file share its registration.
    static QMutex mutex;
    static QHash<QString, QStringList> registered;
    static QHash<QString, QString> chosen;
    const QMutexLocker lock(&mutex);
    if (const auto found = chosen.constFind(stored); found != chosen.cend())
        return *found;
    const config::FontFace face = config::resolve_font(stored);
    QStringList families = registered.value(face.path);
    if (families.isEmpty()) {
        const QFileInfo info(face.path);
        // Only a regular file of sane size: a device or a FIFO would block the read.
        if (info.isFile() && info.size() <= MAX_FONT_FILE_BYTES) {
            const int id = QFontDatabase::addApplicationFont(face.path);
            if (id >= 0)
                families = QFontDatabase::applicationFontFamilies(id);
        }
        if (families.isEmpty()) {
            qCWarning(lcLabelImage).noquote()
                << QStringLiteral("無法載入字型 %1，改用預設字型（中文可能顯示為方框）").arg(stored);
            return std::nullopt;
        }
        registered.insert(face.path, families);
    }
    // A font file can hold several families. The one the configuration names wins if the file
    // really has it, otherwise the first one is taken.
    const QString family = !face.family.isEmpty() && families.contains(face.family) ? face.family : families.first();
    chosen.insert(stored, family);
    return family;
}

class LabelFonts {
public:
    explicit LabelFonts(const std::optional<QString> &font_path)
        : _family(load_family(font_path.value_or(QString(config::LABEL_FONT_PATH))))
    {
    }

    // Without a loaded family the requested size has no effect, so the scaling steps in fit_text
    // then all produce the same layout.
    QFont at(int pixel_size) const
    {
        if (!_family)
            return fallback();
        QFont font(*_family);
        font.setPixelSize(pixel_size);
        return font;
    }

private:
    // The default font at its own default size, whatever size was asked.
    static QFont fallback()
    {
        QFont font = QGuiApplication::font();
        // A pixel size makes the font come out equally large in QFontMetrics and on the image; a
        // point size would depend on each device's resolution.
        font.setPixelSize(QFontInfo(font).pixelSize());
        return font;
    }

    std::optional<QString> _family;
};

struct MeasuredLine {
    QString text;
    QFont font;
    QRect ink;  // tight box relative to the baseline origin
};

// Measures the painted pixels, not the advance width. The box seldom starts at the origin, so the
// drawing code subtracts its left and top to put the ink exactly where it wants it.
QRect ink_box(const QFontMetrics &metrics, const QString &text)
{
    return metrics.tightBoundingRect(text);
}

// Lines of `text` no wider than `width` in ink, broken between code points;
// a code point wider than `width` alone still makes a line. A glyph added
// only widens the ink, so each line is the longest piece that fits, found by
// halving instead of growing the piece glyph by glyph.
std::vector<MeasuredLine> wrap(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // UTF-16 offsets of the code points, and the end.
    std::vector<qsizetype> starts;
    for (qsizetype at = 0; at < text.size(); ++at) {
        starts.push_back(at);
        // A surrogate pair is stepped over as one code point, so a line break can never cut it in
        // half.
        if (text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at;
    }
    const auto count = static_cast<qsizetype>(starts.size());
    // The extra entry marks the end of the text, which lets piece() take count as its upper bound.
    starts.push_back(text.size());
    const auto piece = [&](qsizetype from, qsizetype to) {
        return text.mid(starts[from], starts[to] - starts[from]);
    };
    std::vector<MeasuredLine> lines;
    for (qsizetype from = 0;;) {
        const QString rest = piece(from, count);
        const QRect rest_box = ink_box(metrics, rest);
        if (rest_box.width() <= width || count - from <= 1) {
            lines.push_back({rest, font, rest_box});
            return lines;
        }
        // The piece of `fits` code points fits (one always counts); `more` does not.
        qsizetype fits = 1;
        // The whole rest was just found too wide, so it is a valid upper bound. With 10 code
        // points left the search tries 5; if that fits it tries 7, and if that does not it tries
        // 6. It stops when fits and more are neighbours.
        qsizetype more = count - from;
        while (more - fits > 1) {
            const qsizetype mid = fits + (more - fits) / 2;
            if (ink_box(metrics, piece(from, from + mid)).width() <= width)
                fits = mid;
            else
                more = mid;
        }
        const QString line = piece(from, from + fits);
        lines.push_back({line, font, ink_box(metrics, line)});
        from += fits;
    }
}

// Gaps lie between lines only: three lines of 20 px with a gap of 4 give 68. No lines must give 0,
// as the formula would otherwise yield a negative gap.
int stack_height(const std::vector<MeasuredLine> &lines, int line_gap)
{
    if (lines.empty())
        return 0;
    int height = line_gap * (static_cast<int>(lines.size()) - 1);
    for (const MeasuredLine &line : lines)
        height += line.ink.height();
    return height;
}

// Tries the scales from full size downwards and returns the first layout whose height fits. Each
// step wraps afresh, since smaller glyphs may need fewer lines. A field of 40 px is tried at 34 px
// when k is 3, unless MIN_LABEL_FONT_PX is larger; that floor can stop small fields shrinking
// while large ones still do.
std::vector<MeasuredLine> fit_text(
    const QList<LabelField> &resolved, const LabelFonts &fonts, QSize region, int line_gap)
{
    std::vector<MeasuredLine> layout;
    for (int k = 0; k < TEXT_SCALE_TRIES; ++k) {
        const double scale = 1.0 - TEXT_SCALE_STEP * k;
        layout.clear();
        for (const LabelField &field : resolved) {
            const int size = std::max(MIN_LABEL_FONT_PX, rounded(field.font_size * scale));
            std::vector<MeasuredLine> pieces = wrap(field.text, fonts.at(size), region.width());
            layout.insert(layout.end(), pieces.begin(), pieces.end());
        }
        if (stack_height(layout, line_gap) <= region.height())
            return layout;
    }
    // Ties the number of tries to the smallest scale, so changing one of the three constants alone
    // can stop the build. The small tolerance absorbs floating-point rounding.
    static_assert(1.0 - TEXT_SCALE_STEP * (TEXT_SCALE_TRIES - 1) > MIN_TEXT_SCALE - 1e-9);
    return layout;  // the smallest scale, overflowing downwards
}

// Spreads the glyphs so that the first starts at the region's left edge and the last ends at its
// right. Needs at least two code points, because the free space is divided by their number less
// one. In a region of 200 px, glyphs 30, 40 and 30 wide leave 100, so the step is 50 and they
// start at 0, 80 and 170.
void draw_justified(QPainter &painter, const MeasuredLine &line, const QRect &region, int top)
{
    const QFontMetrics metrics(line.font);
    const QList<uint> points = line.text.toUcs4();
    std::vector<QString> glyphs;
    std::vector<QRect> boxes;
    int total = 0;
    for (const uint c : points) {
        const char32_t code = c;
        glyphs.push_back(QString::fromUcs4(&code, 1));
        boxes.push_back(ink_box(metrics, glyphs.back()));
        total += boxes.back().width();
    }
    const double step
        = std::max(0.0, static_cast<double>(region.width() - total) / static_cast<double>(glyphs.size() - 1));
    // All glyphs share the baseline of the whole line; placing each by its own box would lift or
    // sink the smaller ones.
    const int baseline = top - line.ink.top();
    // The position stays fractional and is rounded per glyph, so rounding errors do not add up
    // along the line.
    double x = region.left();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0)
            x += boxes[i - 1].width() + step;
        painter.drawText(QPoint(rounded(x) - boxes[i].left(), baseline), glyphs[i]);
    }
}

void draw_text(QPainter &painter, const std::vector<MeasuredLine> &lines, const QRect &region, const LabelTemplate &t)
{
    // Centres the stack vertically: 60 px of lines in a region of 100 start 20 down. A stack
    // taller than the region starts at its top edge instead of above it, where the barcode may be.
    int y = region.top() + std::max(0, (region.height() - stack_height(lines, t.line_gap)) / 2);
    painter.setPen(Qt::black);
    for (const MeasuredLine &line : lines) {
        painter.setFont(line.font);
        const int width = line.ink.width();
        // A single glyph has no gap to widen and a line that already fills the region has no space
        // to share, so both take the centred path.
        if (t.text_align == TextAlign::JUSTIFY && line.text.toUcs4().size() >= 2 && width < region.width()) {
            draw_justified(painter, line, region, y);
        } else {
            const int x = region.left() + std::max(0, (region.width() - width) / 2);
            painter.drawText(QPoint(x - line.ink.left(), y - line.ink.top()), line.text);
        }
        y += line.ink.height() + t.line_gap;
    }
}

// A Code 128 symbol drawn at whole pixels per module is centred in the
// region, the rest staying quiet zone; otherwise it is stretched across it.
// QR stays stretched: whole pixels made some QR labels harder to read.
void draw_barcode(QPainter &painter, const Item &item, const LabelTemplate &t, const QRect &region)
{
    if (t.barcode_type == BarcodeType::QR) {
        // A QR symbol must stay square, so the shorter side decides and the rest of the region is
        // left blank around it.
        const int side = std::max(1, std::min(region.width(), region.height()));
        // Fast scaling copies whole pixels, so modules stay pure black and white with no grey
        // edges.
        const QImage scaled = render_qr(item.sku).scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.drawImage(
            QPoint(region.left() + (region.width() - side) / 2, region.top() + (region.height() - side) / 2), scaled);
        return;
    }
    const int bar_height = std::clamp(rounded(region.height() * t.barcode_height_ratio), 1, region.height());
    const int top = region.top() + (region.height() - bar_height) / 2;
    // The quiet zone on both sides is counted as part of the width, so a whole-pixel scale is
    // chosen only if symbol and margins fit together.
    const SymbolScale scale
        = symbol_scale(code128_symbol_modules(item.sku) + 2 * CODE128_QUIET_MODULES, region.width());
    if (scale.whole_px > 0) {
        const QImage symbol = render_code128(item.sku, scale.whole_px, bar_height);
        painter.drawImage(QPoint(region.left() + (region.width() - symbol.width()) / 2, top), symbol);
        return;
    }
    painter.drawImage(QPoint(region.left(), top), render_code128_across(item.sku, region.width(), bar_height));
}

}  // namespace

// Splits the canvas, less its margin, into the barcode and the text region. With an inner height
// of 200, a ratio of 0.6 and the barcode on top, the bar gets 120 and the text 80 less the gap.
// The barcode region is at least 1 px each way, but the text region can end up with a zero or
// negative size, so callers must check it before drawing.
LabelLayout label_layout(const LabelTemplate &t, double label_width_mm, double label_height_mm)
{
    // NaN and infinity are refused as well as sizes out of range, since they could not be rounded
    // to pixels. The upper limit also bounds the memory of the canvas.
    const auto sane = [](double mm) {
        return std::isfinite(mm) && mm > 0.0 && mm <= MAX_LABEL_SIDE_MM;
    };
    if (!sane(label_width_mm) || !sane(label_height_mm))
        throw ValidationError(Tr::tr("標籤尺寸不合理（%1 × %2 mm）")
                                  .arg(QString::number(label_width_mm), QString::number(label_height_mm)));
    LabelLayout layout;
    layout.canvas = QSize(std::max(1, rounded(label_width_mm * LABEL_PX_PER_MM)),
        std::max(1, rounded(label_height_mm * LABEL_PX_PER_MM)));
    const int pad = std::max(0, rounded(t.margin_mm * LABEL_PX_PER_MM));
    // The lower bound of 1 is needed by the clamp below, whose upper limit must not be less than
    // its lower one.
    const int inner_w = std::max(1, layout.canvas.width() - 2 * pad);
    const int inner_h = std::max(1, layout.canvas.height() - 2 * pad);
    if (t.barcode_placement == BarcodePlacement::TOP) {
        const int bar_h = std::clamp(rounded(inner_h * t.barcode_area_ratio), 1, inner_h);
        layout.barcode = QRect(pad, pad, inner_w, bar_h);
        layout.text = QRect(pad, pad + bar_h + LABEL_REGION_GAP_PX, inner_w, inner_h - bar_h - LABEL_REGION_GAP_PX);
    } else {
        const int bar_w = std::clamp(rounded(inner_w * t.barcode_area_ratio), 1, inner_w);
        layout.barcode = QRect(pad, pad, bar_w, inner_h);
        layout.text = QRect(pad + bar_w + LABEL_REGION_GAP_PX, pad, inner_w - bar_w - LABEL_REGION_GAP_PX, inner_h);
    }
    return layout;
}

// Cuts the text into literals and bracketed groups, fills the placeholders, and removes those
// without a value along with one neighbouring separator. With an empty spec, "[name] / [spec] /
// [sku]" becomes name / sku. In "[name] / [spec] pcs" the text after the gap is no separator, so
// the one before goes, leaving name pcs.
QString resolve_line(const QString &text, const Item &item)
{
    struct Piece {
        QString text;
        bool placeholder = false;
        QString value;
    };
    static const QRegularExpression group(QStringLiteral("\\[[^\\[\\]]+\\]"));
    std::vector<Piece> pieces;
    qsizetype from = 0;
    for (auto it = group.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A literal is stored before each group even when it is empty, so literals and groups
        // strictly alternate and both neighbours of a placeholder are literals.
        pieces.push_back({text.mid(from, match.capturedStart() - from), false, {}});
        const QString token = match.captured();
        if (is_token(token))
            pieces.push_back({token, true, value_of_token(token, item)});
        else
            pieces.push_back({token, false, {}});
        from = match.capturedEnd();
    }
    pieces.push_back({text.mid(from), false, {}});

    // Decisions look at the pieces as cut, not at what was dropped before.
    std::vector<bool> dropped(pieces.size(), false);
    const auto joiner_literal = [&](std::size_t i) {
        return !pieces[i].placeholder && only_joiners(pieces[i].text);
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].placeholder || !pieces[i].value.isEmpty())
            continue;
        dropped[i] = true;
        // The following separator is preferred and only one is dropped, so that the values on
        // either side keep one between them. A separator left over at an end of the line is
        // removed by trim_ends.
        if (i + 1 < pieces.size() && joiner_literal(i + 1))
            dropped[i + 1] = true;
        else if (i > 0 && joiner_literal(i - 1))
            dropped[i - 1] = true;
    }
    QString joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!dropped[i])
            joined += pieces[i].placeholder ? pieces[i].value : pieces[i].text;
    }
    return trim_ends(joined);
}

QImage make_label(const Item &item, const LabelTemplate &t, double label_width_mm, double label_height_mm)
{
    const LabelLayout layout = label_layout(t, label_width_mm, label_height_mm);
    QImage canvas(layout.canvas, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    draw_barcode(painter, item, t, layout.barcode);

    // A barcode that takes up nearly the whole label leaves no room for text; the label then
    // carries the symbol alone and no font is loaded.
    if (layout.text.width() > 0 && layout.text.height() > 0) {
        QList<LabelField> resolved;
        for (const LabelField &field : t.fields) {
            const QString line = resolve_line(field.text, item);
            // An empty line would still be measured and add a line gap, pushing the others off
            // centre.
            if (!line.isEmpty())
                resolved.append({line, field.font_size});
        }
        const LabelFonts fonts(t.font_path);
        draw_text(painter, fit_text(resolved, fonts, layout.text.size(), t.line_gap), layout.text, t);
    }
    painter.end();
    return canvas;
}

// Judges the size without drawing anything, but throws ValidationError for an unreasonable label
// size just as make_label does. The barcode's printed width is taken as the label's full width, or
// its share when the barcode is on the left: 50 mm at a ratio of 0.4 gives 20 mm.
std::optional<QString> barcode_size_warning(
    const QString &sku, const LabelTemplate &t, double label_width_mm, double label_height_mm)
{
    const QRect region = label_layout(t, label_width_mm, label_height_mm).barcode;
    const double shown_mm
        = t.barcode_placement == BarcodePlacement::LEFT ? label_width_mm * t.barcode_area_ratio : label_width_mm;
    // The pixel side must be worked out as in draw_barcode, or the warning would describe a
    // different symbol from the one drawn.
    if (t.barcode_type == BarcodeType::QR)
        return qr_barcode_warning(
            sku, shown_mm, std::max(1, std::min(region.width(), region.height())), LABEL_PX_PER_MM);
    return code128_barcode_warning(sku, shown_mm, region.width(), LABEL_PX_PER_MM);
}

// PNG is lossless, so the bars keep the exact pixels make_label drew.
QByteArray label_to_png_bytes(const Item &item, const LabelTemplate &t, double label_width_mm, double label_height_mm)
{
    const QImage image = make_label(item, t, label_width_mm, label_height_mm);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace tolvane
