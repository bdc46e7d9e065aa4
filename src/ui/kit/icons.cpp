/*
 * Turns icon names into tinted QIcons drawn from a bundled font. glyph_icon looks the name up in
 * the sorted table, converts the code point to text and gives it to a GlyphIconEngine, which draws
 * it on demand and keeps rendered pixmaps in QPixmapCache. The font is registered with Qt the
 * first time icon_font is called, so the application object must exist by then.
 */
#include "ui/kit/icons.h"

#include "ui/kit/icon_table.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstring>

Q_LOGGING_CATEGORY(lcIcons, "ui.icons")

// The resource lives in a static library: its initialiser must be pulled in.
static void init_icon_resources()
{
    // Kept outside the namespace because Qt's resource macro does not work inside one.
    Q_INIT_RESOURCE(tolvane_icons);
}

namespace tolvane {

namespace {

const QLatin1StringView PREFIX("mdi6.");

QString load_font_family()
{
    init_icon_resources();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/tolvane/fonts/materialdesignicons-webfont.ttf"));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        qCCritical(lcIcons) << "the icon font could not be loaded; icons stay blank";
        return QString();
    }
    return families.first();
}

const QString &font_family()
{
    // A failed load is cached too: the family stays empty for the whole run and the error is
    // logged once.
    static const QString family = load_font_family();
    return family;
}

// Paints one glyph centred in whatever rectangle it is asked for, so icons
// stay sharp at every size and device pixel ratio.
class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString glyph, QColor color, QColor disabled)
        : _glyph(std::move(glyph))
        , _color(color)
        , _disabled(disabled)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Greying by the style happens in scaledPixmap; here an invalid disabled colour means the
        // normal one.
        const QColor colour = (mode == QIcon::Disabled && _disabled.isValid()) ? _disabled : _color;
        draw(painter, rect, colour);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // 16x16 at scale 1.5 gives a 24x24 pixmap, and a size that rounds to nothing gives a null
        // one.
        const QSize device_size = (QSizeF(size) * scale).toSize();
        if (device_size.isEmpty())
            return QPixmap();
        // Without a disabled colour the glyph is first drawn in its normal colour, then the style
        // greys the result.
        const bool style_dims = mode == QIcon::Disabled && !_disabled.isValid();
        const QColor colour = (mode == QIcon::Disabled && _disabled.isValid()) ? _disabled : _color;
        const QString cache_key = QStringLiteral("tolvane-glyph:%1:%2:%3x%4:%5")
                                      .arg(_glyph, colour.name(QColor::HexArgb))
                                      .arg(device_size.width())
                                      .arg(device_size.height())
                                      .arg(style_dims ? 1 : 0);
        QPixmap pm;
        if (QPixmapCache::find(cache_key, &pm))
            return pm;
        pm = QPixmap(device_size);
        pm.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is handed on.
            QPainter painter(&pm);
            draw(&painter, QRect(QPoint(0, 0), device_size), colour);
        }
        if (style_dims) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            if (QStyle *style = QApplication::style())
                pm = style->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        // Set after drawing, so the code above can work in device pixels.
        pm.setDevicePixelRatio(scale);
        QPixmapCache::insert(cache_key, pm);
        return pm;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(_glyph, _color, _disabled); }
    QString key() const override { return QStringLiteral("tolvane-glyph"); }
    bool isNull() override { return _glyph.isEmpty(); }

private:
    void draw(QPainter *painter, const QRect &rect, const QColor &colour) const
    {
        // The smaller edge is the font size, so a 24x16 rectangle gets a 16 px glyph. setPixelSize
        // needs a value above zero.
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        QFont font = icon_font();
        font.setPixelSize(side);
        // The painter can be the caller's, so its font, pen and hints are put back afterwards.
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(rect, Qt::AlignCenter, _glyph);
        painter->restore();
    }

    QString _glyph;
    QColor _color;
    QColor _disabled;
};

}  // namespace

std::optional<char32_t> icon_code_point(QStringView name)
{
    if (!name.startsWith(PREFIX))
        return std::nullopt;
    const QByteArray key = name.mid(PREFIX.size()).toUtf8();
    const mdi::IconEntry *begin = mdi::ICONS;
    const mdi::IconEntry *end = mdi::ICONS + mdi::ICON_COUNT;
    // strcmp compares bytes, the order the table is sorted in; with any other order the search
    // would miss names.
    const mdi::IconEntry *it = std::lower_bound(begin, end, key,
        [](const mdi::IconEntry &entry, const QByteArray &k) { return std::strcmp(entry.name, k.constData()) < 0; });
    // lower_bound gives the first entry not below the key, which may be a different name or the
    // end.
    if (it == end || key != it->name)
        return std::nullopt;
    return it->code;
}

QFont icon_font()
{
    QFont font(font_family());
    // Keeps Qt from taking a missing glyph from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QString icon_glyph(QStringView name)
{
    const std::optional<char32_t> code = icon_code_point(name);
    if (!code)
        return QString();
    // A code point above U+FFFF becomes two QChars, for example U+F0001 as DB80 DC01.
    return QString::fromUcs4(&*code, 1);
}

QIcon glyph_icon(const QString &name, const QColor &color, const QColor &disabled)
{
    QString glyph = icon_glyph(name);
    if (glyph.isEmpty()) {
        qCWarning(lcIcons) << "unknown icon name" << name;
        return QIcon();
    }
    // QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(std::move(glyph), color, disabled));
}

}  // namespace tolvane
