#include "services/barcode/symbols.h"

#include "models/errors.h"

#include <QCoreApplication>
#include <zint.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Barcode)
};

constexpr int QR_ECC_M = 2;

struct SymbolDeleter {
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

bool module_is_set(const zint_symbol &symbol, int row, int column)
{
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// Codes below ZINT_ERROR are warnings (3: an ECI was added for CJK text); the
// symbol stands.
Symbol encode(int kind, const QString &data, int option_1)
{
    Symbol symbol(ZBarcode_Create());
    if (!symbol)
        throw RuntimeError(QStringLiteral("zint: out of memory"));
    symbol->symbology = kind;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    if (option_1 > 0)
        symbol->option_1 = option_1;
    const QByteArray utf8 = data.toUtf8();
    const int code = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), static_cast<int>(utf8.size()));
    if (code >= ZINT_ERROR)
        throw ValidationError(QString::fromUtf8(symbol->errtxt));
    return symbol;
}

int code_points(const QString &text)
{
    return static_cast<int>(text.toUcs4().size());
}

QImage blank(int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A white image `width` x `height` (at least 1 x 1) with the full-height
// black columns `bars(bar)` passes to bar(x, width). A symbol of columns needs
// one row drawn, then copied down.
template <typename Bars> QImage bars_image(int width, int height, Bars &&bars)
{
    QImage image = blank(width, height);
    if (width < 1 || height < 1)
        return image;
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(0));
    bars([&](int x, int bar_width) {
        std::fill(row + std::clamp(x, 0, width), row + std::clamp(x + bar_width, 0, width), qRgb(0, 0, 0));
    });
    for (int y = 1; y < height; ++y)
        std::memcpy(image.scanLine(y), row, static_cast<std::size_t>(width) * sizeof(QRgb));
    return image;
}

Symbol encode_code128(const QString &data)
{
    // zint takes Latin-1 letters such as "é" into Code 128 silently; scanners
    // set to ASCII then read something else than the SKU.
    for (const QChar ch : data) {
        if (ch.unicode() > 0x7F)
            throw ValidationError(Tr::tr("SKU「%1」含有條碼（Code128）無法編碼的字元").arg(data));
    }
    return encode(BARCODE_CODE128, data, 0);
}

// Left alone zint raises the level whenever the version has room for it.
Symbol encode_qr(const QString &data)
{
    return encode(BARCODE_QRCODE, data, QR_ECC_M);
}

}  // namespace

QImage render_code128(const QString &data, int module_px, int height_px)
{
    module_px = std::max(1, module_px);
    const Symbol symbol = encode_code128(data);
    const int modules = symbol->width;
    return bars_image((modules + 2 * CODE128_QUIET_MODULES) * module_px, height_px, [&](const auto &bar) {
        for (int x = 0; x < modules; ++x) {
            if (module_is_set(*symbol, 0, x))
                bar((CODE128_QUIET_MODULES + x) * module_px, module_px);
        }
    });
}

namespace {

// Widths in modules of the symbol's bars and spaces, bar first, no quiet zone.
std::vector<int> element_modules(const zint_symbol &symbol)
{
    std::vector<int> widths;
    for (int x = 0; x < symbol.width; ++x) {
        const bool bar = module_is_set(symbol, 0, x);
        if (widths.empty() || (widths.size() % 2 == 1) != bar)
            widths.push_back(0);
        ++widths.back();
    }
    return widths;
}

// Whole-pixel widths for the elements of one character `px` pixels wide. A
// decoder reads each pair of neighbouring elements against the character's
// width, so the pixels go where those pairs come out closest; an element one
// pixel wide vanishes when the printer's grid falls between pixels, so such
// elements are avoided while the pairs stay well within half a module.
std::vector<int> character_px(std::span<const int> modules, int px)
{
    constexpr double PAIR_ERROR_ALLOWED = 0.35;  // modules
    const int total = std::accumulate(modules.begin(), modules.end(), 0);
    const double unit = static_cast<double>(px) / total;
    const auto n = static_cast<int>(modules.size());
    std::vector<int> floors(n);
    // An element below one pixel gets one, extra pixel or not: only the
    // others' extra pixels change the sum.
    int least = 0;
    unsigned growing = 0;
    for (int i = 0; i < n; ++i) {
        floors[i] = static_cast<int>(std::floor(modules[i] * unit));
        least += std::max(1, floors[i]);
        if (floors[i] >= 1)
            growing |= 1u << i;
    }
    // Every choice of which elements get the extra pixel; one buffer for all.
    std::vector<int> widths(n);
    std::vector<int> best;
    std::pair<int, double> best_cost;
    for (unsigned up = 0; up < (1u << n); ++up) {
        if (least + std::popcount(up & growing) != px)
            continue;
        for (int i = 0; i < n; ++i)
            widths[i] = std::max(1, floors[i] + static_cast<int>((up >> i) & 1));
        double error = 0.0;
        for (int i = 0; i + 1 < n; ++i)
            error = std::max(error, std::abs(widths[i] + widths[i + 1] - (modules[i] + modules[i + 1]) * unit) / unit);
        const int thin
            = error <= PAIR_ERROR_ALLOWED ? static_cast<int>(std::count(widths.begin(), widths.end(), 1)) : n + 1;
        const std::pair<int, double> cost {thin, error};
        if (best.empty() || cost < best_cost) {
            best = widths;
            best_cost = cost;
        }
    }
    return best;
}

}  // namespace

StretchedCode128 code128_stretched(const QString &data, int width_px)
{
    const Symbol symbol = encode_code128(data);
    const std::vector<int> elements = element_modules(*symbol);
    const double unit = static_cast<double>(width_px) / (symbol->width + 2 * CODE128_QUIET_MODULES);
    StretchedCode128 drawn;
    drawn.left_px = static_cast<int>(std::lround(CODE128_QUIET_MODULES * unit));
    int module = CODE128_QUIET_MODULES;
    // Characters are six elements of 11 modules; the stop has seven.
    for (std::size_t first = 0; first < elements.size();) {
        const std::size_t count = elements.size() - first <= 7 ? elements.size() - first : 6;
        const std::span<const int> modules(elements.data() + first, count);
        const int span = std::accumulate(modules.begin(), modules.end(), 0);
        const auto edge = [&](int at) {
            return static_cast<int>(std::lround(at * unit));
        };
        std::vector<int> widths = character_px(modules, edge(module + span) - edge(module));
        if (widths.empty()) {
            // Too few pixels for one per element: plain rounding of the edges.
            for (int i = 0, at = module; i < static_cast<int>(count); at += modules[i++])
                widths.push_back(edge(at + modules[i]) - edge(at));
        }
        drawn.widths_px.insert(drawn.widths_px.end(), widths.begin(), widths.end());
        module += span;
        first += count;
    }
    return drawn;
}

QImage render_code128_across(const QString &data, int width_px, int height_px)
{
    const StretchedCode128 drawn = code128_stretched(data, width_px);
    return bars_image(width_px, height_px, [&](const auto &bar) {
        int x = drawn.left_px;
        for (std::size_t i = 0; i < drawn.widths_px.size(); ++i) {
            if (i % 2 == 0)
                bar(x, drawn.widths_px[i]);
            x += drawn.widths_px[i];
        }
    });
}

QImage render_qr(const QString &data, int box_size, int border)
{
    box_size = std::max(1, box_size);
    border = std::max(0, border);
    const Symbol symbol = encode_qr(data);
    const int modules = symbol->width;
    const int side = (modules + 2 * border) * box_size;
    QImage image = blank(side, side);
    // Each row of modules drawn once, then copied down its box.
    for (int y = 0; y < symbol->rows; ++y) {
        const int top = (border + y) * box_size;
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(top));
        for (int x = 0; x < modules; ++x) {
            if (module_is_set(*symbol, y, x))
                std::fill_n(row + (border + x) * box_size, box_size, qRgb(0, 0, 0));
        }
        for (int copy = 1; copy < box_size; ++copy)
            std::memcpy(image.scanLine(top + copy), row, static_cast<std::size_t>(side) * sizeof(QRgb));
    }
    return image;
}

QImage render_barcode(const Item &item, BarcodeType barcode_type)
{
    if (barcode_type == BarcodeType::QR)
        return render_qr(item.sku);
    return render_code128(item.sku);
}

int code128_symbol_modules(const QString &data)
{
    return encode_code128(data)->width;
}

int qr_symbol_modules(const QString &data)
{
    return encode_qr(data)->width;
}

SymbolScale symbol_scale(int modules, int region_px)
{
    if (modules < 1 || region_px < 1)
        return {};
    const int whole = region_px / modules;
    if (whole >= 2)
        return {whole, static_cast<double>(whole)};
    return {0, static_cast<double>(region_px) / modules};
}

int code128_module_count(const QString &data)
{
    return 11 * code_points(data) + 35;
}

double code128_x_dimension_mm(const QString &data, double available_width_mm)
{
    if (!(available_width_mm > 0.0))
        return 0.0;
    return available_width_mm / (code128_module_count(data) + 2 * CODE128_QUIET_MODULES);
}

double code128_effective_module_mm(const QString &sku, int region_px, int px_per_mm)
{
    if (region_px < 1 || px_per_mm < 1)
        return 0.0;
    const SymbolScale scale = symbol_scale(code128_symbol_modules(sku) + 2 * CODE128_QUIET_MODULES, region_px);
    if (scale.whole_px > 0)
        return scale.module_px / px_per_mm;
    const double module_px = scale.module_px * STRETCH_JITTER_FACTOR;
    const std::vector<int> widths = code128_stretched(sku, region_px).widths_px;
    if (std::count(widths.begin(), widths.end(), 1) > MAX_ONE_PIXEL_ELEMENTS)
        return std::min(1.0, module_px) / px_per_mm;
    return module_px / px_per_mm;
}

namespace {

// Two decimals cut, not rounded: a width below a limit never shows as the limit.
QString cut_mm(double mm)
{
    return QString::number(std::floor(mm * 100.0) / 100.0, 'f', 2);
}

// An unencodable SKU gets no size warning: its drawing fails with the reason.
template <typename Fn> std::optional<double> measured(Fn &&fn)
{
    try {
        return fn();
    } catch (const ValidationError &) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<QString> code128_barcode_warning(const QString &sku, double label_width_mm, int region_px, int px_per_mm)
{
    if (sku.isEmpty() || region_px < 1 || px_per_mm < 1)
        return std::nullopt;
    const std::optional<double> module
        = measured([&] { return code128_effective_module_mm(sku, region_px, px_per_mm); });
    if (!module || *module >= MIN_X_DIMENSION_MM)
        return std::nullopt;
    return Tr::tr("⚠ 條碼在此標籤紙（寬 %1mm）上會太小 —— SKU「%2」共 %3 字，最細線寬僅 %4mm，低於可掃下限 "
                  "%5mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。")
        .arg(QString::number(qRound64(label_width_mm)), sku, QString::number(code_points(sku)), cut_mm(*module),
            QString::number(MIN_X_DIMENSION_MM));
}

std::optional<QString> qr_barcode_warning(const QString &sku, double label_width_mm, int side_px, int px_per_mm)
{
    if (sku.isEmpty() || side_px < 1 || px_per_mm < 1)
        return std::nullopt;
    const std::optional<double> module = measured([&] {
        // QR is drawn stretched to its square.
        return static_cast<double>(side_px) / (qr_symbol_modules(sku) + 2 * QR_BORDER_MODULES) / px_per_mm;
    });
    if (!module || *module >= MIN_QR_MODULE_MM)
        return std::nullopt;
    return Tr::tr("⚠ QR 碼在此標籤紙（寬 %1mm）上會太小 —— SKU「%2」共 %3 字，每格僅 %4mm，印出可能掃不到。"
                  "請改用更寬的標籤紙，或縮短 SKU。")
        .arg(QString::number(qRound64(label_width_mm)), sku, QString::number(code_points(sku)), cut_mm(*module));
}

}  // namespace tolvane
