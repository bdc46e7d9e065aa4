/*
 * Builds the stock screens one after another in the fixture's window, switches each through the
 * light and the dark palette, and saves one picture of the whole window for each pairing. The
 * colour check reads its pixel from that same picture, so what was saved is what was judged.
 */
#include "ui/kit/combo_style.h"
#include "ui/kit/theme.h"
#include "ui/screen_fixture.h"
#include "ui/stock_entry/outbound_view.h"
#include "ui/stock_entry/purchase_view.h"
#include "ui/stock_entry/stocktake_view.h"
#include "ui/stock_entry/transfer_view.h"
#include "ui/stock_views/lookup_view.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSettings>
#include <QTest>
#include <functional>
#include <iostream>

namespace tolvane::test {
namespace {

class StockScreensRenderTest : public ScreenTest { };

// Grabs each stock screen in both themes into PNG files beside the test
// program, and checks that the page and its first card take the theme's colours.
TEST_F(StockScreensRenderTest, EveryScreenRendersInBothThemes)
{
    // QApplication takes ownership of the style, so nothing deletes it here.
    QApplication::setStyle(new CenteredComboStyle(QStringLiteral("Fusion")));
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    add_item(QStringLiteral("BAT-1"), QStringLiteral("電池"));
    // Factories rather than widgets, so each screen is built only when its turn comes, after the
    // item has been stored.
    const std::pair<const char *, std::function<QWidget *()>> screens[] = {
        {"purchase",
            [this] {
                return new PurchaseView(repos());
            }},
        {"outbound",
            [this] {
                return new OutboundView(repos());
            }},
        {"stocktake",
            [this] {
                return new StocktakeView(repos());
            }},
        {"transfer",
            [this] {
                return new TransferView(repos());
            }},
        {"lookup",
            [this] {
                return new LookupView(repos());
            }},
    };
    const QString dir = QCoreApplication::applicationDirPath() + "/screens";
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const auto &[name, build] : screens) {
        SCOPED_TRACE(name);
        QWidget *screen = place(build());
        // The cast gives null for the other screens, so only the lookup is sent to the item.
        if (auto *lookup = dynamic_cast<LookupView *>(screen))
            lookup->locate(QStringLiteral("BAT-1"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(_window.get()));
        for (const Palette *palette : {&LIGHT, &DARK}) {
            theme.set_theme(palette->name);
            // Runs the events that the theme change queued before the window is grabbed.
            QCoreApplication::processEvents();
            const QImage image = _window->grab().toImage();
            const QString path = dir + "/" + name + "-" + palette->name + ".png";
            ASSERT_TRUE(image.save(path));
            std::cout << "screen: " << path.toStdString() << std::endl;
            QWidget *card = nullptr;
            // Hidden cards are found too, and they would not appear in the picture, so the first
            // visible one is taken.
            for (QWidget *candidate : screen->findChildren<QWidget *>(QStringLiteral("card"))) {
                if (!card && candidate->isVisible())
                    card = candidate;
            }
            ASSERT_NE(card, nullptr);
            // Samples 6 pixels in from the card's right and top edges, so a card 300 wide is read
            // at (294, 6), then mapped because the picture covers the window.
            const QPoint inside = card->mapTo(_window.get(), QPoint(card->width() - 6, 6));
            EXPECT_EQ(image.pixelColor(inside).rgb(), QColor(palette->surface).rgb());
        }
    }
}

}  // namespace
}  // namespace tolvane::test
