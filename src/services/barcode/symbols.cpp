#include "services/barcode/symbols.h"

#include "models/errors.h"

#include <QCoreApplication>
#include <QPainter>
#include <zint.h>

#include <algorithm>
#include <memory>

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Barcode)
};

constexpr int CODE128_MODULE_PX = 2;
constexpr int CODE128_BAR_PX = 100;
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

}  // namespace

QImage render_code128(const QString &data)
{
    // zint takes Latin-1 letters such as "é" into Code 128 silently; scanners
    // set to ASCII then read something else than the SKU.
    for (const QChar ch : data) {
        if (ch.unicode() > 0x7F)
            throw ValidationError(Tr::tr("SKU「%1」含有條碼（Code128）無法編碼的字元").arg(data));
    }
    const Symbol symbol = encode(BARCODE_CODE128, data, 0);
    const int modules = symbol->width;
    QImage image = blank((modules + 2 * CODE128_QUIET_MODULES) * CODE128_MODULE_PX, CODE128_BAR_PX);
    QPainter painter(&image);
    for (int x = 0; x < modules; ++x) {
        if (module_is_set(*symbol, 0, x))
            painter.fillRect(
                (CODE128_QUIET_MODULES + x) * CODE128_MODULE_PX, 0, CODE128_MODULE_PX, CODE128_BAR_PX, Qt::black);
    }
    return image;
}

QImage render_qr(const QString &data, int box_size, int border)
{
    box_size = std::max(1, box_size);
    border = std::max(0, border);
    // Left alone zint raises the level whenever the version has room for it.
    const Symbol symbol = encode(BARCODE_QRCODE, data, QR_ECC_M);
    const int modules = symbol->width;
    const int side = (modules + 2 * border) * box_size;
    QImage image = blank(side, side);
    QPainter painter(&image);
    for (int y = 0; y < symbol->rows; ++y) {
        for (int x = 0; x < modules; ++x) {
            if (module_is_set(*symbol, y, x))
                painter.fillRect((border + x) * box_size, (border + y) * box_size, box_size, box_size, Qt::black);
        }
    }
    return image;
}

QImage render_barcode(const Item &item, BarcodeType barcode_type)
{
    if (barcode_type == BarcodeType::QR)
        return render_qr(item.sku);
    return render_code128(item.sku);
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

std::optional<QString> code128_barcode_warning(const QString &sku, double label_width_mm)
{
    if (sku.isEmpty() || !(label_width_mm > 0.0))
        return std::nullopt;
    const double x_dim = code128_x_dimension_mm(sku, label_width_mm);
    if (x_dim >= MIN_X_DIMENSION_MM)
        return std::nullopt;
    return Tr::tr("⚠ 條碼在此標籤紙（寬 %1mm）上會太小 —— SKU「%2」共 %3 字，最細線寬僅 %4mm，低於可掃下限 "
                  "%5mm，印出可能掃不到。請改用更寬的標籤紙，或縮短 SKU。")
        .arg(QString::number(qRound64(label_width_mm)), sku, QString::number(code_points(sku)),
            QString::number(x_dim, 'f', 2), QString::number(MIN_X_DIMENSION_MM));
}

}  // namespace tolvane
