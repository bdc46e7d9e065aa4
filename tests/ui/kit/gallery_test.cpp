#include "ui/kit/gallery/gallery.h"

#include "support/test_env.h"
#include "ui/kit/combo_style.h"
#include "ui/kit/theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace tolvane {
namespace {

class GalleryTest : public test::DataDirTest { };

// Grabs the gallery in both themes into PNG files beside the test program, so
// anyone can look at the kit without the main window.
TEST_F(GalleryTest, RendersInBothThemesAndFollowsASwitch)
{
    QApplication::setStyle(new CenteredComboStyle(QStringLiteral("Fusion")));
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    std::unique_ptr<QWidget> window(gallery::build_gallery());
    window->resize(window->sizeHint().expandedTo(QSize(1280, 0)));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const QString dir = QCoreApplication::applicationDirPath() + "/gallery";
    ASSERT_TRUE(QDir().mkpath(dir));
    auto *card = window->findChild<QWidget *>("card");
    ASSERT_NE(card, nullptr);
    for (const Palette *palette : {&LIGHT, &DARK}) {
        theme.set_theme(palette->name);
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        const QString path = dir + "/gallery-" + palette->name + ".png";
        ASSERT_TRUE(image.save(path));
        std::cout << "gallery: " << path.toStdString() << std::endl;

        // Page background and a card's surface, in the theme in effect.
        const QPoint page_point = window->findChild<QWidget *>("formHost")->mapTo(window.get(), QPoint(4, 4));
        EXPECT_EQ(image.pixelColor(page_point).rgb(), QColor(palette->window_bg).rgb());
        const QPoint inside = card->mapTo(window.get(), QPoint(card->width() - 6, card->height() - 6));
        EXPECT_EQ(image.pixelColor(inside).rgb(), QColor(palette->surface).rgb());
    }

    // The popup of a drop-down, in dark: no light band above or below the list.
    QComboBox *combo = window->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QWidget *popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    const QImage list = popup->grab().toImage();
    const QString popup_path = dir + "/gallery-popup-dark.png";
    ASSERT_TRUE(list.save(popup_path));
    std::cout << "gallery: " << popup_path.toStdString() << std::endl;
    for (int y : {2, 4, list.height() - 5, list.height() - 3})
        EXPECT_LT(list.pixelColor(list.width() / 2, y).lightness(), 100) << y;
    combo->hidePopup();
    theme.set_theme("light");
}

}  // namespace
}  // namespace tolvane
