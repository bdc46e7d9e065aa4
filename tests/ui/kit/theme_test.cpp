/*
 * Drives a ThemeManager on the running application and checks what reaches the widgets. The name
 * under ui/theme selects LIGHT or DARK, build_stylesheet turns that palette into a sheet, and the
 * sheet is set on style roots: whole windows, or the parts of a split window. Widgets are built
 * after the manager and take the sheet when they are polished, measured or shown. A switch
 * restyles the roots, redraws registered icons, stores the name and emits theme_changed.
 */
#include "ui/kit/theme.h"

#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace tolvane {
namespace {

// The colour most opaque pixels of an icon are drawn in.
QColor ink_of(const QIcon &icon)
{
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Partly transparent edge pixels are passed over, since their stored colour may be
            // rounded.
            if (c.alpha() == 255)
                return c;
        }
    }
    return QColor();
}

// Owns the settings and the manager of a test. The manager writes to `settings` on a switch, so
// `settings` is declared first and is destroyed last.
class ThemeTest : public test::DataDirTest {
protected:
    void TearDown() override
    {
        // The manager goes first, while the application and the settings it was given still exist
        // and before the base class cleans up.
        manager.reset();
        qApp->setStyleSheet(QString());
        test::DataDirTest::TearDown();
    }

    // A second call builds the new manager before the old one is destroyed, because the assignment
    // comes after construction. References from an earlier call are dead from then on.
    ThemeManager &make_manager()
    {
        manager = std::make_unique<ThemeManager>(qApp, &settings);
        return *manager;
    }

    QSettings settings;
    std::unique_ptr<ThemeManager> manager;
};

TEST(Palette, BothThemesCarryEveryTokenAsAColourText)
{
    // Adding or removing a token means changing this number.
    ASSERT_EQ(palette_token_names().size(), 22);
    const QRegularExpression hex(QStringLiteral("^#[0-9a-f]{6}$"));
    for (const Palette *palette : {&LIGHT, &DARK}) {
        for (const QString &token : palette_token_names())
            EXPECT_TRUE(hex.match(palette->value(token)).hasMatch()) << qPrintable(palette->name + ' ' + token);
    }
    EXPECT_EQ(LIGHT.name, "light");
    EXPECT_EQ(DARK.name, "dark");
    EXPECT_EQ(LIGHT.value(u"text_muted"), "#6c7480");
    EXPECT_EQ(DARK.value(u"sidebar_sel_text"), "#ffffff");
    EXPECT_TRUE(LIGHT.value(u"nope").isNull());
    EXPECT_EQ(scale_value(u"radius_pill"), "13px");
}

TEST(Stylesheet, EveryTokenIsReplacedAndNoneCorruptsAnother)
{
    // A value followed by identifier characters would mean "$text" ate the
    // front of "$text_muted" (or "$accent" of "$accent_soft").
    const QRegularExpression corrupted(QStringLiteral("#[0-9a-fA-F]{6}[A-Za-z0-9_]"));
    for (const Palette *palette : {&LIGHT, &DARK}) {
        const QString qss = build_stylesheet(*palette);
        SCOPED_TRACE(palette->name.toStdString());
        EXPECT_FALSE(qss.contains(u'$'));
        const QRegularExpressionMatch bad = corrupted.match(qss);
        EXPECT_FALSE(bad.hasMatch()) << qPrintable(bad.captured());
        for (const QString &token : palette_token_names()) {
            if (token.startsWith(u"sidebar_sel") || token == u"accent_text")
                continue;  // may share a value with another token; checked via rules below
            // Shows that the value occurs somewhere in the sheet, not that it stands in the right
            // rule.
            EXPECT_TRUE(qss.contains(palette->value(token))) << qPrintable(token);
        }
        EXPECT_TRUE(qss.contains(QStringLiteral("font-size: 20pt")));  // $text_2xl
        EXPECT_TRUE(qss.contains(QStringLiteral("border-radius: 13px")));
        // The CJK face comes before the generic family so Chinese renders on Linux.
        const qsizetype cjk = qss.indexOf(QStringLiteral("\"Noto Sans CJK TC\""));
        // indexOf gives -1 for a missing text, so these two checks also fail if the CJK face or
        // the generic family is absent.
        EXPECT_GT(cjk, qss.indexOf(QStringLiteral("\"Segoe UI\"")));
        EXPECT_LT(cjk, qss.indexOf(QStringLiteral("sans-serif")));
    }
    EXPECT_NE(build_stylesheet(LIGHT), build_stylesheet(DARK));
}

TEST_F(ThemeTest, StoredThemeIsReadAndAnUnknownOneIsLeftAsStored)
{
    struct Case {
        QVariant stored;
        QString expected;
    };
    const Case cases[] = {
        {QVariant(), "light"},
        {QStringLiteral("dark"), "dark"},
        {QStringLiteral("light"), "light"},
        {QStringLiteral("blue"), "light"},
    };
    // `blue` falls back to the light palette in memory alone; the store still holds `blue` at the
    // end of its round.
    for (const Case &c : cases) {
        if (c.stored.isValid())
            settings.setValue("ui/theme", c.stored);
        else
            settings.remove("ui/theme");
        ThemeManager &theme = make_manager();
        EXPECT_EQ(theme.palette().name, c.expected) << qPrintable(c.stored.toString());
        EXPECT_EQ(active_palette().name, c.expected);
        EXPECT_EQ(theme.is_dark(), c.expected == "dark");
        QWidget window;
        window.ensurePolished();
        EXPECT_EQ(window.styleSheet(), build_stylesheet(theme.palette()));
        EXPECT_EQ(settings.value("ui/theme"), c.stored);  // reading never rewrites
    }
}

TEST_F(ThemeTest, ToggleSwitchesStoresAndAnnounces)
{
    ThemeManager &theme = make_manager();
    QSignalSpy spy(&theme, &ThemeManager::theme_changed);
    QWidget window;
    window.show();
    theme.toggle();
    EXPECT_TRUE(theme.is_dark());
    EXPECT_EQ(settings.value("ui/theme").toString(), "dark");
    EXPECT_EQ(window.styleSheet(), build_stylesheet(DARK));
    theme.toggle();
    EXPECT_FALSE(theme.is_dark());
    EXPECT_EQ(settings.value("ui/theme").toString(), "light");
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), "dark");
    EXPECT_EQ(spy.at(1).at(0).toString(), "light");

    // An unknown name given to set_theme falls back to light, and here the fallback is stored and
    // announced although light was already in effect: the count rises from 2 to 3. That differs
    // from an unknown name found in the settings, which is left alone.
    theme.set_theme("purple");
    EXPECT_EQ(active_palette().name, "light");
    EXPECT_EQ(settings.value("ui/theme").toString(), "light");
    EXPECT_EQ(spy.count(), 3);
}

// The sheet lives on style roots, never on the application: a switch re-styles
// what is shown at once and a hidden root on its own turn, or when shown.
TEST_F(ThemeTest, ASwitchRestylesShownRootsAtOnceAndHiddenOnesLater)
{
    ThemeManager &theme = make_manager();
    QWidget window;
    // Makes the window leave the sheet to its parts, so its own stays empty below while the two
    // child roots carry theirs.
    split_style_roots(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *shown = new QWidget(&window);
    auto *hidden = new QWidget(&window);
    make_style_root(shown);
    make_style_root(hidden);
    auto *label = new QLabel(QStringLiteral("x"), hidden);
    layout->addWidget(shown);
    layout->addWidget(hidden);
    hidden->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.styleSheet().isEmpty());
    EXPECT_EQ(shown->styleSheet(), build_stylesheet(LIGHT));

    theme.toggle();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(shown->styleSheet(), build_stylesheet(DARK));
    EXPECT_TRUE(style_is_current(shown));
    EXPECT_FALSE(style_is_current(label));  // still light until its turn
    hidden->show();  // shown before its turn: styled before it paints
    EXPECT_TRUE(style_is_current(label));
    // The palette colour shows that the rules were applied to the label, beyond the sheet text
    // being set on its root.
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(DARK.text));

    hidden->hide();
    theme.toggle();
    // Checked before events run again: the hidden root's turn comes through the event loop, which
    // qWaitFor then runs without showing the widget.
    EXPECT_FALSE(style_is_current(hidden));
    ASSERT_TRUE(QTest::qWaitFor([&] { return style_is_current(hidden); }));
    EXPECT_EQ(hidden->styleSheet(), build_stylesheet(LIGHT));
}

TEST_F(ThemeTest, AWindowWithoutAStyledAncestorBecomesARootOfItsOwn)
{
    make_manager();
    QWidget split;
    split_style_roots(&split);
    auto *page = new QWidget(&split);
    make_style_root(page);

    // A dialog of a styled page inherits; one of the split window, or of none,
    // carries the sheet itself, styled by the time it is first measured.
    auto *inherits = new QDialog(page);
    // Its parent is the split window, which has no sheet to pass on, while the dialog above finds
    // one on `page`.
    auto *own = new QDialog(&split);
    QDialog alone;
    auto *button = new QPushButton(QStringLiteral("x"), &alone);
    (void)button->sizeHint();  // a child measured first styles its window
    own->ensurePolished();
    inherits->ensurePolished();
    EXPECT_TRUE(inherits->styleSheet().isEmpty());
    EXPECT_EQ(own->styleSheet(), build_stylesheet(LIGHT));
    EXPECT_EQ(alone.styleSheet(), build_stylesheet(LIGHT));
    EXPECT_TRUE(style_is_current(button));

    // Measured while it had no parent, then placed in a styled page: one copy.
    auto *loose = new QLabel(QStringLiteral("x"));
    (void)loose->sizeHint();
    EXPECT_FALSE(loose->styleSheet().isEmpty());
    // Gaining a styled ancestor makes the label's own copy redundant, and the page now owns the
    // label.
    loose->setParent(page);
    EXPECT_TRUE(loose->styleSheet().isEmpty());
    EXPECT_TRUE(style_is_current(loose));
}

TEST_F(ThemeTest, RegisteredIconsFollowASwitchAndDeadButtonsAreDropped)
{
    ThemeManager &theme = make_manager();
    // Held without a parent so the test decides when it dies.
    auto button = std::make_unique<QPushButton>();
    apply_themed_icon(button.get(), "mdi6.broom", "muted");
    EXPECT_EQ(ink_of(button->icon()), QColor(LIGHT.text_muted));
    theme.set_theme("dark");
    EXPECT_EQ(ink_of(button->icon()), QColor(DARK.text_muted));

    // Registering again replaces the glyph instead of adding a second entry.
    const int before = themed_icon_registry_size();
    apply_themed_icon(button.get(), "mdi6.weather-night", "accent");
    EXPECT_EQ(themed_icon_registry_size(), before);
    EXPECT_EQ(ink_of(button->icon()), QColor(DARK.accent));

    button.reset();
    theme.toggle();  // must not touch the destroyed button
    // Dead entries have to be gone once a switch is over. The 0 also assumes that no widget
    // outside this test is registered.
    EXPECT_EQ(themed_icon_registry_size(), 0);
}

TEST_F(ThemeTest, IconRolesAndDisabledDimming)
{
    make_manager();
    // Roles are not always token names: `on_accent` reads accent_text, and `muted` reads
    // text_muted. An unknown role such as `sparkly` takes the text colour.
    EXPECT_EQ(ink_of(themed_icon("mdi6.check", "on_accent")), QColor(LIGHT.accent_text));
    EXPECT_EQ(ink_of(themed_icon("mdi6.check", "accent")), QColor(LIGHT.accent));
    EXPECT_EQ(ink_of(themed_icon("mdi6.check", "sparkly")), QColor(LIGHT.text));

    const QIcon dimmed = themed_icon("mdi6.square", "text", true);
    const QImage image = dimmed.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    const QColor centre = image.pixelColor(16, 16);
    const QColor text(LIGHT.text);
    EXPECT_EQ(centre.alpha(), 70);
    // Premultiplied storage rounds the channels of a translucent pixel.
    EXPECT_NEAR(centre.red(), text.red(), 4);
    // At alpha 70 a premultiplied channel has 70 steps, each worth 255 / 70, about 3.6, once
    // divided out; hence the tolerance of 4.
    EXPECT_NEAR(centre.green(), text.green(), 4);
    EXPECT_NEAR(centre.blue(), text.blue(), 4);
    // Without dimming the disabled state is the style's greyed form, still drawn.
    EXPECT_FALSE(themed_icon("mdi6.square").pixmap(QSize(32, 32), QIcon::Disabled).isNull());
}

TEST_F(ThemeTest, PropertiesPickTheirRule)
{
    make_manager();
    manager->set_theme("dark");
    QWidget host;
    auto *pill = new QLabel("x", &host);
    // The object name and the dynamic property together select a rule. Both are set before
    // polishing, as changing a property later does not by itself make Qt evaluate the selectors
    // again.
    pill->setObjectName("statusPill");
    pill->setProperty("tone", "neutral");
    auto *status = new QLabel("x", &host);
    status->setObjectName("statusLabel");
    status->setProperty("role", "danger");
    host.ensurePolished();
    pill->ensurePolished();
    status->ensurePolished();
    EXPECT_EQ(pill->palette().color(QPalette::WindowText), QColor(DARK.text_muted));
    EXPECT_EQ(pill->palette().color(QPalette::Window), QColor(DARK.surface_alt));
    EXPECT_EQ(status->palette().color(QPalette::WindowText), QColor(DARK.danger));
    EXPECT_TRUE(status->font().bold());
    // The whole family list reaches the widgets, the CJK face included.
    EXPECT_TRUE(status->font().families().contains("Noto Sans CJK TC"))
        << qPrintable(status->font().families().join(','));
}

TEST_F(ThemeTest, ADisabledDangerButtonTakesTheDisabledInputColours)
{
    make_manager();
    for (const Palette *palette : {&LIGHT, &DARK}) {
        manager->set_theme(palette->name);
        QPushButton button("停用此往來對象");
        button.setObjectName("dangerButton");
        // Fixes the geometry so that (6, 20) lies at mid height, inside the left border and clear
        // of the centred text.
        button.resize(200, 40);
        struct Case {
            bool enabled;
            QString background;
        };
        for (const Case &c : {Case {true, palette->surface}, Case {false, palette->surface_alt}}) {
            button.setEnabled(c.enabled);
            button.ensurePolished();
            const QImage image = button.grab().toImage();
            EXPECT_EQ(image.pixelColor(6, 20), QColor(c.background)) << palette->name.toStdString() << c.enabled;
            // The text colour is read from the palette group of the state, since the pixels of
            // antialiased glyphs are blends.
            const QColor text
                = button.palette().color(c.enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
            EXPECT_EQ(text, QColor(c.enabled ? palette->danger : palette->text_muted))
                << palette->name.toStdString() << c.enabled;
        }
    }
}

TEST_F(ThemeTest, ComboPopupHasNoBandAboveOrBelowTheList)
{
    // Stored before the manager exists, because the name is read when the manager is built; it
    // starts dark without a switch.
    settings.setValue("ui/theme", "dark");
    make_manager();
    QWidget window;
    auto *combo = new QComboBox(&window);
    combo->addItems({"A", "B", "C"});
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QWidget *container = nullptr;
    // The popup container is a private class of Qt, so it is recognised by its class name. The
    // search comes after showPopup(), which creates the container if it is not there yet.
    for (QWidget *w : combo->findChildren<QWidget *>()) {
        if (qstrcmp(w->metaObject()->className(), "QComboBoxPrivateContainer") == 0)
            container = w;
    }
    ASSERT_NE(container, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->isVisible(); }));
    ASSERT_NE(container->layout(), nullptr);
    int spacers = 0;
    for (int i = 0; i < container->layout()->count(); ++i) {
        if (QSpacerItem *spacer = container->layout()->itemAt(i)->spacerItem()) {
            ++spacers;
            // Zero in both directions, so the spacer adds no strip beside the list.
            EXPECT_TRUE(spacer->sizeHint().isNull());
        }
    }
    EXPECT_GT(spacers, 0);  // Fusion adds them; without them this test checks nothing
    // With this colour and automatic filling, any gap around the list would be painted in the
    // surface colour.
    EXPECT_EQ(container->palette().color(QPalette::Window), QColor(DARK.surface));
    EXPECT_TRUE(container->autoFillBackground());
    combo->hidePopup();
}

}  // namespace
}  // namespace tolvane
