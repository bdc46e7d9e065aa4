/*
 * Exercises the main window from the outside: its sidebar, its screens built on demand, detached
 * windows, theme, saved geometry and closing. Most tests build it from probe entries that record
 * each screen made, so builds and refreshes can be counted; the last one swaps in factories of its
 * own to count reloads. Input arrives as mouse and key events on the sidebar, as navigation calls,
 * or as signals from a probe. Settings carry state from one window to the next. A window has to be
 * gone before the theme and repositories it was built with are released.
 */
#include "ui/shell/main_window.h"

#include "db/repository/repositories.h"
#include "support/db_fixture.h"
#include "ui/help/help_content.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/theme.h"
#include "ui/shell/detached_window.h"
#include "ui/shell/screen_probe.h"
#include "ui/widgets/lazy_refresh.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tolvane;
using test::BuiltScreens;
using test::ProbeScreen;

namespace {

// The strongest colour of an icon's pixels, ignoring antialiased edges.
QColor icon_colour(const QIcon &icon)
{
    // The pixel ratio is fixed at 1.0, so the image does not depend on the display's scaling.
    const QImage image = icon.pixmap(QSize(18, 18), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0, so the first visible pixel replaces it. Among equally opaque pixels the
    // first one found is kept.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > best.alpha())
                best = pixel;
        }
    }
    // Makes the result comparable with an opaque theme colour even if no pixel was fully opaque.
    best.setAlpha(255);
    return best;
}

class MainWindowTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        repositories = std::make_unique<Repositories>(db());
        theme = std::make_unique<ThemeManager>(qApp, &settings);
        // Set explicitly, so the colours a test expects do not hang on a stored theme.
        theme->set_theme(LIGHT.name);
    }
    // Windows that closed with a deferred delete are destroyed here first, while the theme and
    // repositories still exist. The two are then released in reverse order of creation, before the
    // base class ends the database.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        theme.reset();
        repositories.reset();
        test::DbTest::TearDown();
    }

    // The caller has to drop the window before the test ends, because TearDown() releases the
    // objects passed in here. Screens built by the window show up in the shared record.
    std::unique_ptr<MainWindow> make_window()
    {
        return std::make_unique<MainWindow>(*repositories, *theme, settings, test::probe_entries(built));
    }
    // Shown and laid out, so rows sit where a click lands.
    static void show(MainWindow &window)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    static QListWidget *nav(MainWindow &window) { return window.findChild<QListWidget *>("navList"); }
    static QPushButton *help_button(MainWindow &window) { return window.findChild<QPushButton *>("helpButton"); }
    static QFrame *help_panel(MainWindow &window) { return window.findChild<QFrame *>("helpPanel"); }
    // What a real double-click delivers: press, release, press, double-click, release.
    // (QTest::mouseDClick leaves out the second press, which item views need.)
    static void double_click_row(MainWindow &window, int row)
    {
        // The position is taken from the row's current rectangle, so the window must already be
        // laid out by show(). The events go to the viewport, which is the widget that receives
        // mouse input in an item view.
        QListWidget *list = nav(window);
        QWidget *viewport = list->viewport();
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QMouseEvent double_click(
            QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &double_click);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Shared by every window a test makes, which is how a second window finds what the first one
    // stored.
    QSettings settings;
    std::unique_ptr<Repositories> repositories;
    std::unique_ptr<ThemeManager> theme;
    BuiltScreens built;
};

// A screen that reloads through the kit's helper and counts its reloads.
class LazyScreen : public QWidget, public Refreshable {
public:
    // Only asks for a reload; the helper decides when the callback runs and the count goes up.
    void refresh_data() override { _refresh->request(); }
    int loads = 0;

private:
    LazyRefresh *_refresh = new LazyRefresh(this, [this] { ++loads; });
};

}  // namespace

TEST_F(MainWindowTest, FirstStartOpensTheGuideMaximisedLaterStartsTheDashboardWhereItWasLeft)
{
    {
        // The inner scope destroys this window before the second one reads the settings.
        auto first = make_window();
        EXPECT_EQ(first->current_nav_key(), "guide");
        EXPECT_TRUE(settings.value(HAS_LAUNCHED_KEY).toBool()) << "stored when the window is built";
        EXPECT_EQ(first->windowTitle(), "Tolvane 庫存管理系統");
        show(*first);
        EXPECT_TRUE(first->isMaximized()) << "nothing to restore yet";
        first->showNormal();
        // Leaves the maximised state with a size of its own, 1100 by 700, which the next window
        // has to restore. Only the size and state are compared later, not the position.
        first->setGeometry(40, 50, 1100, 700);
        first->close();
    }
    auto second = make_window();
    EXPECT_EQ(second->current_nav_key(), "dashboard");
    show(*second);
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->size(), QSize(1100, 700));

    // Overwrites the good geometry saved above, so the third window has nothing it can restore.
    settings.setValue(WINDOW_GEOMETRY_KEY, QByteArray("not a geometry"));
    auto third = make_window();
    show(*third);
    EXPECT_TRUE(third->isMaximized()) << "an unreadable geometry is ignored";
}

TEST_F(MainWindowTest, TheFirstScreenIsBuiltOnceTheWindowIsShownOrAsSoonAsItIsAskedFor)
{
    // Marks the program as launched before, so the dashboard opens and not the guide.
    settings.setValue(HAS_LAUNCHED_KEY, true);
    {
        auto window = make_window();
        EXPECT_EQ(window->current_nav_key(), "dashboard");
        EXPECT_TRUE(built.all.empty()) << "nothing built before the window is shown";
        show(*window);
        ASSERT_EQ(built.all.size(), 1u);
        EXPECT_EQ(window->current_screen(), built.probe("dashboard"));
    }

    // Asked for its own route before the event loop turned: built at once, and only once.
    built.all.clear();
    auto window = make_window();
    QWidget *located = nullptr;
    // The callback has to run before this call returns, as the next line reads what it stored.
    // Showing the window afterwards must not build the dashboard again.
    window->navigate_and_locate(QString(NAV_DASHBOARD), [&](QWidget *screen) { located = screen; });
    ASSERT_NE(located, nullptr);
    EXPECT_EQ(window->current_screen(), located);
    show(*window);
    EXPECT_EQ(built.count("dashboard"), 1);
}

TEST_F(MainWindowTest, SidebarGroupsTheEntriesAndItsHeadersCannotBeSelected)
{
    auto window = make_window();
    show(*window);
    QListWidget *list = nav(*window);
    ASSERT_EQ(list->count(), 20);
    // Maps a row to its header text; the last divider, at row 18, has none. The 20 rows less these
    // 5 leave 15 entries.
    const QMap<int, QString> dividers {
        {2, "出入庫作業"}, {7, "查詢與列印"}, {12, "資料管理"}, {16, "經營分析"}, {18, ""}};
    QStringList keys;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        if (dividers.contains(row)) {
            EXPECT_EQ(item->text(), dividers[row]) << row;
            EXPECT_EQ(item->flags(), Qt::NoItemFlags) << row;
        } else {
            EXPECT_TRUE(item->flags() & Qt::ItemIsSelectable) << row;
            list->setCurrentRow(row);
            keys << window->current_nav_key();
            // The key was just appended, so the last index in keys is also the entry's index. Row
            // 3 is the third selectable row, so keys.size() is 3 and entry 2 is compared.
            EXPECT_EQ(item->text(), nav_label(window->entries()[keys.size() - 1]));
        }
    }
    EXPECT_EQ(keys,
        QStringList({"dashboard", "guide", "purchase", "outbound", "stocktake", "transfer", "lookup", "stock",
            "history", "label_print", "partner", "work_order", "photo_inbox", "analytics", "settings"}));

    // Outbound sits at row 4, the selection that must survive every click on a header.
    window->navigate_to(NAV_OUTBOUND);
    QWidget *shown = window->current_screen();
    const int built_before = static_cast<int>(built.all.size());
    for (const int row : dividers.keys()) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        // Also tries the gesture that opens a detached window on an ordinary row.
        double_click_row(*window, row);
        EXPECT_EQ(window->current_nav_key(), "outbound") << row;
        EXPECT_EQ(list->selectedItems(), QList<QListWidgetItem *> {list->item(4)}) << row;
    }
    EXPECT_EQ(window->current_screen(), shown);
    EXPECT_EQ(static_cast<int>(built.all.size()), built_before) << "no screen built, no window detached";

    // Arrow keys step over them too.
    window->navigate_to(NAV_GUIDE);
    // The guide is row 1 and row 2 is a header, so one key press has to land on row 3. Likewise
    // analytics at row 17 passes the divider at 18 and reaches settings at 19.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(window->current_nav_key(), "purchase");
    window->navigate_to(NAV_ANALYTICS);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(window->current_nav_key(), "settings");
    EXPECT_TRUE(window->detached_windows().isEmpty());
}

TEST_F(MainWindowTest, EveryRowFitsTheSidebarAtTheDefaultHeightInBothThemes)
{
    for (const QString &theme_name : {LIGHT.name, DARK.name}) {
        SCOPED_TRACE(theme_name.toStdString());
        theme->set_theme(theme_name);
        settings.setValue(HAS_LAUNCHED_KEY, true);
        // An empty value leaves no geometry to restore from an earlier window, such as the one
        // made for the first theme.
        settings.setValue(WINDOW_GEOMETRY_KEY, QByteArray());
        auto window = make_window();
        window->setWindowState(Qt::WindowNoState);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A window without stored geometry may come up maximised, and the resize below needs the
        // normal state.
        window->showNormal();
        window->resize(1200, 780);
        QCoreApplication::processEvents();
        // Stops here if the requested height was not granted, since the row checks would then
        // measure another size.
        ASSERT_EQ(window->height(), 780);
        QListWidget *list = nav(*window);
        const QRect viewport = list->viewport()->rect();
        for (int row = 0; row < list->count(); ++row)
            EXPECT_TRUE(viewport.contains(list->visualItemRect(list->item(row)))) << row;
        // A maximum of 0 means the list has nothing to scroll.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(MainWindowTest, ScreensAreBuiltOnceWhenFirstShownAndUnknownRoutesChangeNothing)
{
    auto window = make_window();
    show(*window);
    // This is a first start, so the one screen built is the guide.
    ASSERT_EQ(built.all.size(), 1u) << "only the first screen at start";
    EXPECT_FALSE(help_button(*window)->isVisibleTo(window.get())) << "the guide has no help";

    window->navigate_to(NAV_STOCK);
    EXPECT_EQ(window->current_nav_key(), "stock");
    EXPECT_EQ(nav(*window)->currentRow(), 9);
    ProbeScreen *stock = built.probe("stock");
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(window->current_screen(), stock);
    EXPECT_TRUE(help_button(*window)->isVisibleTo(window.get()));
    EXPECT_EQ(window->findChild<QLabel *>("helpText")->text(), format_help_html(help_body("stock")));

    // Opens the panel so that the page change below has something to close.
    help_button(*window)->click();
    EXPECT_TRUE(help_panel(*window)->isVisibleTo(window.get()));
    window->navigate_to(NAV_HISTORY);
    EXPECT_FALSE(help_button(*window)->isChecked());
    EXPECT_FALSE(help_panel(*window)->isVisibleTo(window.get())) << "closed after every page change";

    window->navigate_to(NAV_STOCK);
    // Neither an unknown nor an empty route may move the page, build a screen or clear the
    // selection.
    window->navigate_to("no_such_route");
    window->navigate_to("");
    EXPECT_EQ(window->current_nav_key(), "stock");
    EXPECT_EQ(window->current_screen(), stock);
    EXPECT_EQ(built.count("stock"), 1);
    // Guide, stock and history; the second visit to stock reused its screen.
    EXPECT_EQ(built.all.size(), 3u);
}

TEST_F(MainWindowTest, DataChangesReachTheBuiltScreensOfTheMainAndDetachedWindows)
{
    settings.setValue(HAS_LAUNCHED_KEY, true);
    auto window = make_window();
    show(*window);
    window->navigate_to(NAV_GUIDE);  // offers no refresh
    window->navigate_to(NAV_STOCK);
    // Row 9 is stock. The detached window gets a screen of its own, so two are built for the same
    // key.
    double_click_row(*window, 9);
    ASSERT_EQ(window->detached_windows().size(), 1);
    DetachedWindow *detached = window->detached_windows().first();
    EXPECT_EQ(detached->windowTitle(), "庫存清單 — Tolvane");
    EXPECT_EQ(detached->size(), QSize(960, 700));
    ASSERT_EQ(built.count("stock"), 2);
    // The index follows the order of building: 0 belongs to the main window, 1 to the detached
    // one.
    ProbeScreen *main_stock = built.probe("stock", 0);
    ProbeScreen *detached_stock = built.probe("stock", 1);
    EXPECT_EQ(detached->view(), detached_stock);
    ProbeScreen *dashboard = built.probe("dashboard");
    // Activation refreshes a detached window too, and how often that has happened by now depends
    // on the platform. The checks below therefore count from this value and not from 0.
    const int detached_before = detached_stock->refreshes;

    Q_EMIT data_bus().changed();
    EXPECT_EQ(dashboard->refreshes, 1);
    EXPECT_EQ(main_stock->refreshes, 1);
    EXPECT_EQ(detached_stock->refreshes, detached_before + 1);
    EXPECT_EQ(built.count("history"), 0) << "screens not built yet stay unbuilt";

    // A reset from the detached screen takes the same path to every window.
    Q_EMIT detached_stock->requests->data_reset();
    EXPECT_EQ(dashboard->refreshes, 2);
    EXPECT_EQ(main_stock->refreshes, 2);
    EXPECT_EQ(detached_stock->refreshes, detached_before + 2);
}

TEST_F(MainWindowTest, NavigateAndLocateRequestsActOnTheMainWindow)
{
    settings.setValue(HAS_LAUNCHED_KEY, true);
    auto window = make_window();
    show(*window);
    ProbeScreen *dashboard = built.probe("dashboard");
    ASSERT_NE(dashboard, nullptr);

    Q_EMIT dashboard->requests->navigate_requested(NAV_HISTORY);
    EXPECT_EQ(window->current_nav_key(), "history");

    // The target page has not been visited, so it must be built before the SKU can be handed to
    // it.
    Q_EMIT dashboard->requests->locate_requested(NAV_STOCKTAKE, "SKU-001");
    EXPECT_EQ(window->current_nav_key(), "stocktake");
    ASSERT_NE(built.probe("stocktake"), nullptr) << "built on the way";
    EXPECT_EQ(built.probe("stocktake")->located, QStringList {"SKU-001"});

    // With no page for this route, stocktake stays open. It must not receive SKU-002, which was
    // meant for another screen.
    Q_EMIT dashboard->requests->locate_requested("no_such_route", "SKU-002");
    EXPECT_EQ(window->current_nav_key(), "stocktake");
    EXPECT_EQ(built.probe("stocktake")->located, QStringList {"SKU-001"}) << "nothing applied to the page left open";

    // A request from a detached screen switches the main window's page.
    double_click_row(*window, 0);
    ASSERT_EQ(built.count("dashboard"), 2);
    // Index 1 is the dashboard in the detached window, as index 0 was built by the main window at
    // start.
    Q_EMIT built.probe("dashboard", 1)->requests->navigate_requested(NAV_PARTNER);
    EXPECT_EQ(window->current_nav_key(), "partner");
}

TEST_F(MainWindowTest, ThemeSwitchRecoloursTheSidebarWithoutRebuildingScreens)
{
    auto window = make_window();
    show(*window);
    auto *toggle = window->findChild<QPushButton *>("themeToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), "切換為夜間模式");
    QListWidget *list = nav(*window);
    EXPECT_EQ(icon_colour(list->item(0)->icon()), QColor(LIGHT.sidebar_text));
    // A first start selects the guide, row 1, so that row has the selected colour and row 0 the
    // plain one.
    EXPECT_EQ(icon_colour(list->item(1)->icon()), QColor(LIGHT.sidebar_sel_text)) << "the selected guide row";
    // Kept to show later that the guide is still the same object after the theme has changed.
    QWidget *shown = window->current_screen();

    toggle->click();
    EXPECT_TRUE(theme->is_dark());
    EXPECT_EQ(toggle->text(), "切換為日間模式");
    EXPECT_EQ(icon_colour(list->item(0)->icon()), QColor(DARK.sidebar_text));
    EXPECT_EQ(icon_colour(help_button(*window)->icon()), QColor(DARK.sidebar_text));

    // Moving the selection has to recolour both rows: the new one takes the selected colour and
    // the old one loses it.
    window->navigate_to(NAV_DASHBOARD);
    EXPECT_EQ(icon_colour(list->item(0)->icon()), QColor(DARK.sidebar_sel_text));
    EXPECT_EQ(icon_colour(list->item(1)->icon()), QColor(DARK.sidebar_text));
    window->navigate_to(NAV_GUIDE);
    EXPECT_EQ(window->current_screen(), shown);
    // The guide and the dashboard, each built once; the theme switch added none.
    EXPECT_EQ(built.all.size(), 2u);
}

TEST_F(MainWindowTest, CloseSavesTheGeometryRunsABackupAndClosesTheDetachedWindows)
{
    auto window = make_window();
    show(*window);
    window->navigate_to(NAV_STOCK);
    // Rows 9 and 10 are stock and history, which gives two detached windows to close.
    double_click_row(*window, 9);
    double_click_row(*window, 10);
    ASSERT_EQ(window->detached_windows().size(), 2);
    // QPointers, because the windows are deleted during this test and a plain pointer would
    // dangle.
    QPointer<DetachedWindow> a = window->detached_windows()[0];
    QPointer<DetachedWindow> b = window->detached_windows()[1];
    // The backup counted below can then only come from closing the window.
    ASSERT_TRUE(QDir(path("backups")).isEmpty());

    window->close();
    // The closed window still exists, so the stored bytes can be compared with its present
    // geometry.
    EXPECT_EQ(settings.value(WINDOW_GEOMETRY_KEY).toByteArray(), window->saveGeometry());
    // The cycle runs on a worker of its own.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QDir(path("backups")).entryList({"inventory-*.db"}, QDir::Files).size() == 1; }));
    // The list is already empty at this point, while the windows themselves may still wait for
    // their deferred delete, which is delivered next.
    EXPECT_TRUE(window->detached_windows().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());

    ProbeScreen *stock = built.probe("stock");
    Q_EMIT data_bus().changed();
    EXPECT_EQ(stock->refreshes, 0) << "a closed window is off the bus";

    // Closing a second time must work as well and must not put the window back on the bus.
    window->close();
    Q_EMIT data_bus().changed();
    EXPECT_EQ(stock->refreshes, 0);
}

TEST_F(MainWindowTest, UpdateBannerGoesAboveEverythingInTheContentColumn)
{
    auto window = make_window();
    show(*window);
    auto *banner = new QLabel("banner");
    window->mount_update_banner(banner);
    // Lets the layout place the new banner before positions are read.
    QCoreApplication::processEvents();
    const QWidget *stack = window->findChild<QStackedWidget *>();
    // The banner was made without a parent, so this shows that mounting placed it inside the
    // window.
    EXPECT_EQ(banner->window(), window.get());
    EXPECT_LT(banner->mapTo(window.get(), QPoint(0, 0)).y(), stack->mapTo(window.get(), QPoint(0, 0)).y());
    // At 0 it touches the top edge of the window, so nothing in its column can sit above it.
    EXPECT_EQ(banner->mapTo(window.get(), QPoint(0, 0)).y(), 0);
}

#include "moc_screen_probe.cpp"

TEST_F(MainWindowTest, AHiddenScreenReloadsWhenShownAgainAndNotBefore)
{
    settings.setValue(HAS_LAUNCHED_KEY, true);
    std::vector<NavEntry> entries = test::probe_entries(built);
    // Declared before the window, because the factories write into it whenever a screen is first
    // needed.
    std::map<QString, LazyScreen *> lazy;
    for (NavEntry &entry : entries) {
        if (entry.key != NAV_STOCK && entry.key != NAV_HISTORY)
            continue;
        const QString key = entry.key;
        // The key is captured by value, as the loop's copy is gone by the time the factory runs.
        entry.view_factory = [&lazy, key](Repositories &, QWidget *) -> QWidget * {
            return lazy[key] = new LazyScreen;
        };
    }
    MainWindow window(*repositories, *theme, settings, std::move(entries));
    show(window);
    // Both screens have to be built before the change, with history left on display and stock
    // hidden.
    window.navigate_to(NAV_STOCK);
    window.navigate_to(NAV_HISTORY);

    Q_EMIT data_bus().changed();
    Q_EMIT data_bus().changed();
    EXPECT_EQ(lazy[NAV_HISTORY]->loads, 2) << "the screen on display reloads at once";
    EXPECT_EQ(lazy[NAV_STOCK]->loads, 0) << "a hidden one waits";

    window.navigate_to(NAV_STOCK);
    // The hidden screen only remembers that something changed, so two signals cost a single reload
    // when it is shown.
    EXPECT_EQ(lazy[NAV_STOCK]->loads, 1) << "one reload for both changes";
    window.navigate_to(NAV_HISTORY);
    // The count stays at the 2 reached while it was visible; being shown is not a reason to reload
    // by itself.
    EXPECT_EQ(lazy[NAV_HISTORY]->loads, 2) << "nothing changed while it was hidden";
}
