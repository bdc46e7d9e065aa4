/*
 * Builds the main window: a sidebar list on the left, and a stack of screens under the help panel
 * on the right. A change of the list's current row is the one way to a screen: _on_nav_row_changed
 * gets it from _ensure_view, which builds it on first use and caches it by row. navigate_to, the
 * palette and the screens' own signals all end in such a row change. _entry_rows links list rows
 * to entries and leaves out headers and blank rows, so a row number is not an index into _entries.
 * Changes on the data bus reload the screens built so far.
 */
#include "ui/shell/main_window.h"

#include "ui/help/help_content.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/guard.h"
#include "ui/kit/icons.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/settings/backup_scheduler.h"
#include "ui/shell/command_palette.h"
#include "ui/shell/detached_window.h"
#include "ui/widgets/forms.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};
}  // namespace

Q_LOGGING_CATEGORY(lcMainWindow, "ui.main_window")

namespace {

constexpr QSize MINIMUM_SIZE {1000, 640};
constexpr QSize DEFAULT_SIZE {1200, 780};
constexpr QSize NAV_ICON_SIZE {18, 18};
constexpr int BLANK_DIVIDER_HEIGHT = 12;

}  // namespace

// The order matters: the help widgets and theme button are made before _build_central lays them
// out, and the rows exist before _initial_row looks through them. _entry_rows keeps pointers into
// _entries, so that vector must not change afterwards.
MainWindow::MainWindow(Repositories &repositories, ThemeManager &theme, QSettings &settings,
    std::vector<NavEntry> entries, QWidget *parent)
    : QMainWindow(parent)
    , _repositories(repositories)
    , _theme(theme)
    , _settings(settings)
    , _entries(std::move(entries))
    , _stack(new QStackedWidget(this))
    , _nav_list(new QListWidget(this))
{
    setWindowTitle(Tr::tr("Tolvane 庫存管理系統"));
    split_style_roots(this);
    setMinimumSize(MINIMUM_SIZE);
    // The result is kept because showEvent maximizes a window that had no usable stored geometry.
    _geometry_restored = _restore_geometry();
    if (!_geometry_restored)
        resize(DEFAULT_SIZE);

    _nav_list->setObjectName(QStringLiteral("navList"));
    _nav_list->setIconSize(NAV_ICON_SIZE);
    _nav_list->setSelectionMode(QAbstractItemView::SingleSelection);
    _nav_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(&data_bus(), &DataBus::changed, this, &MainWindow::_reload_all_views);
    _bus_connected = true;

    _build_help();
    _theme_button = new QPushButton(this);
    _theme_button->setObjectName(QStringLiteral("themeToggle"));
    _theme_button->setCursor(Qt::PointingHandCursor);
    connect(_theme_button, &QPushButton::clicked, this, [this] { _theme.toggle(); });
    // Everything in place before the rows and the first screen: moving a
    // filled widget into another parent restyles all of it again.
    _build_central();
    _build_nav();
    connect(_nav_list, &QListWidget::currentRowChanged, this, &MainWindow::_on_nav_row_changed);
    connect(_nav_list, &QListWidget::itemSelectionChanged, this, &MainWindow::_refresh_nav_icons);
    connect(_nav_list, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *item) { _detach_row(_nav_list->row(item)); });

    if (const int row = _initial_row(); row >= 0) {
        // Selected now, built once the window is on screen (see showEvent).
        const QSignalBlocker quiet(_nav_list);
        _nav_list->setCurrentRow(row);
        _initial_pending = true;
    }

    connect(&_theme, &ThemeManager::theme_changed, this, [this] {
        _update_theme_button();
        _refresh_nav_icons();
    });
    _update_theme_button();
    // Needed here although selection changes also call it: the blocked list did not announce the
    // first selection, and the rows have no icons yet.
    _refresh_nav_icons();
    _setup_shortcuts();

    _backup_scheduler = new BackupScheduler(&_settings, this);
    _backup_scheduler->start();
}

MainWindow::~MainWindow()
{
    // Normally closed (and so gone) before; their screens must not outlive the repositories.
    for (const QPointer<DetachedWindow> &window : _detached)
        delete window.data();
}

QString MainWindow::current_nav_key() const
{
    const NavEntry *entry = _entry_at(_nav_list->currentRow());
    return entry ? entry->key : QString();
}

// Reads the first layout item of the current page, where _ensure_view puts the screen. Null while
// the stack is still empty, such as before the first screen is built.
QWidget *MainWindow::current_screen() const
{
    // Each screen sits on a page of its own.
    const QWidget *page = _stack->currentWidget();
    const QLayout *layout = page ? page->layout() : nullptr;
    return layout && layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
}

QList<DetachedWindow *> MainWindow::detached_windows() const
{
    QList<DetachedWindow *> windows;
    // Entries whose window has been destroyed are null and are left out.
    for (const QPointer<DetachedWindow> &window : _detached) {
        if (window)
            windows.append(window);
    }
    return windows;
}

void MainWindow::mount_update_banner(QWidget *banner)
{
    // Index 0 places it above the help panel and the screens; a second banner would go above the
    // first. The layout gives the banner a parent inside this window, which then owns it.
    if (banner)
        _content->insertWidget(0, banner);
}

// A key without a sidebar entry changes nothing. The screen is built before this returns, since
// the row change is handled directly, and navigate_and_locate relies on that.
void MainWindow::navigate_to(const QString &key)
{
    for (const auto &[row, entry] : _entry_rows) {
        if (entry->key == key) {
            // Selecting the row that is already current emits no signal, so a first screen still
            // pending has to be built explicitly here.
            if (row == _nav_list->currentRow())
                _show_initial_screen();
            _nav_list->setCurrentRow(row);
            return;
        }
    }
}

void MainWindow::navigate_and_locate(const QString &key, const std::function<void(QWidget *)> &action)
{
    navigate_to(key);
    // An unknown key leaves another row current, and the action must not run on that row's screen.
    if (current_nav_key() != key)
        return;
    const auto built = _built.find(_nav_list->currentRow());
    // Fails when the screen could not be built or has been destroyed since; the action is then
    // dropped.
    if (built != _built.end() && built->second && action)
        action(built->second);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The first screen is the largest part of the window: built on the next
    // turn of the event loop, once the window is mapped, and before it paints.
    if (_initial_pending)
        QMetaObject::invokeMethod(this, &MainWindow::_show_initial_screen, Qt::QueuedConnection);
    // Once per window: the first start, or a stored geometry that is missing or unreadable.
    if (!_geometry_restored && !_first_run_maximized) {
        _first_run_maximized = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Taken first, while the window is still open, so the stored geometry is the one the user last
    // had.
    _settings.setValue(WINDOW_GEOMETRY_KEY, saveGeometry());
    _backup_scheduler->run_now();
    // Each close removes its window from the list.
    const QList<QPointer<DetachedWindow>> detached = _detached;
    for (const QPointer<DetachedWindow> &window : detached) {
        if (window)
            window->close();
    }
    if (_bus_connected) {
        // A closed window can live on until its deferred deletion; cut from the bus, it no longer
        // reloads its screens in that time. The flag keeps a second close from disconnecting
        // again.
        disconnect(&data_bus(), &DataBus::changed, this, &MainWindow::_reload_all_views);
        _bus_connected = false;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::_reload_all_views()
{
    // Goes through the screens in the order they were built; rows never opened have nothing to
    // reload. _ensure_view adds a row to _built and _build_order together, so at() finds each one.
    // Every screen has a guard of its own, so a failure in one does not stop those after it.
    for (const int row : _build_order) {
        const QPointer<QWidget> &screen = _built.at(row);
        if (auto *refreshable = dynamic_cast<Refreshable *>(screen.data()))
            guard_log(
                lcMainWindow(), QStringLiteral("畫面重新整理失敗"), [refreshable] { refreshable->refresh_data(); });
    }
}

void MainWindow::_on_locate_requested(const QString &key, const QString &code)
{
    guard_log(lcMainWindow(), QStringLiteral("定位失敗"), [&] {
        navigate_and_locate(key, [&code](QWidget *screen) {
            // A screen that is not Locatable is still brought to the front; only the search for
            // the code is left out.
            if (auto *target = dynamic_cast<Locatable *>(screen))
                target->locate(code);
        });
    });
}

bool MainWindow::_restore_geometry()
{
    const QByteArray stored = _settings.value(WINDOW_GEOMETRY_KEY).toByteArray();
    // False both for a missing value and for one that Qt rejects; the constructor then uses the
    // default size.
    return !stored.isEmpty() && restoreGeometry(stored);
}

void MainWindow::_build_help()
{
    _help_button = new QPushButton(Tr::tr("本頁說明"), this);
    _help_button->setObjectName(QStringLiteral("helpButton"));
    _help_button->setCheckable(true);
    _help_button->setCursor(Qt::PointingHandCursor);
    _help_button->setToolTip(Tr::tr("顯示 / 隱藏本頁說明"));

    _help_panel = new QFrame(this);
    _help_panel->setObjectName(QStringLiteral("helpPanel"));
    _help_panel->setMaximumWidth(FORM_MAX_WIDTH);
    auto *panel_layout = new QVBoxLayout(_help_panel);
    panel_layout->setContentsMargins(18, 16, 18, 16);
    _help_text = new QLabel(_help_panel);
    _help_text->setObjectName(QStringLiteral("helpText"));
    _help_text->setWordWrap(true);
    _help_text->setTextFormat(Qt::RichText);
    panel_layout->addWidget(_help_text);
    _help_panel->hide();

    // The button's checked state drives the panel, so code that closes the help must uncheck the
    // button as well, as _sync_help_for_current does.
    connect(_help_button, &QPushButton::toggled, _help_panel, &QWidget::setVisible);
}

void MainWindow::_build_nav()
{
    // Starts empty, so leading ungrouped entries get no divider. Entries of the groups "", A, A,
    // "" give: row 0 entry, row 1 header A, rows 2 and 3 entries, row 4 blank, row 5 entry. Only
    // rows 0, 2, 3 and 5 enter _entry_rows. Entries of a group must stand together, or its header
    // appears again.
    QString current_group;
    for (const NavEntry &entry : _entries) {
        if (entry.group != current_group) {
            // A header opens a group; a blank row ends a grouped run before an ungrouped entry.
            auto *divider = new QListWidgetItem(entry.group.isEmpty() ? QString() : group_label(entry.group));
            // Without flags the row can be neither selected nor activated, so the user cannot land
            // on a divider.
            divider->setFlags(Qt::NoItemFlags);
            // A blank row only spaces the groups apart: at a text row's height
            // it would push the last entries out of a 780 px window.
            if (entry.group.isEmpty())
                divider->setSizeHint(QSize(0, BLANK_DIVIDER_HEIGHT));
            _nav_list->addItem(divider);
        }
        current_group = entry.group;
        _nav_list->addItem(new QListWidgetItem(nav_label(entry)));
        _entry_rows[_nav_list->count() - 1] = &entry;
    }
}

void MainWindow::_build_central()
{
    auto *sidebar = new QFrame(this);
    sidebar->setObjectName(QStringLiteral("sidebar"));
    make_style_root(sidebar);
    sidebar->setFixedWidth(SIDEBAR_WIDTH);
    auto *side = new QVBoxLayout(sidebar);
    side->setContentsMargins(8, 12, 8, 12);
    side->setSpacing(GROUP_SPACING);
    side->addWidget(_nav_list, 1);
    side->addWidget(_help_button);
    side->addWidget(_theme_button);

    // A root of its own: the screens below take the theme one at a time.
    auto *help_host = new QWidget(this);
    make_style_root(help_host);
    auto *help_row = new QHBoxLayout(help_host);
    help_row->setContentsMargins(20, 12, 20, 0);
    // The stretches 1, 100 and 1 give the panel nearly the whole width until it reaches its
    // maximum; beyond that the outer two share the rest and keep it centred.
    help_row->addStretch(1);
    help_row->addWidget(_help_panel, 100);
    help_row->addStretch(1);

    _content = new QVBoxLayout;
    _content->setContentsMargins(0, 0, 0, 0);
    _content->setSpacing(0);
    _content->addWidget(help_host);
    // Only the stack stretches, so opening the help panel or mounting a banner takes its height
    // from the screen.
    _content->addWidget(_stack, 1);

    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(sidebar);
    columns->addLayout(_content, 1);
    setCentralWidget(central);
}

// Picks the guide on the very first launch and the dashboard afterwards. The flag is written at
// once, so a second window built in the same run already starts on the dashboard. Without the
// wanted entry it takes the first one in _entry_rows, and -1 means there is none to select.
int MainWindow::_initial_row()
{
    const bool launched = _settings.value(HAS_LAUNCHED_KEY, false).toBool();
    if (!launched)
        _settings.setValue(HAS_LAUNCHED_KEY, true);
    const QLatin1StringView target = launched ? NAV_DASHBOARD : NAV_GUIDE;
    for (const auto &[row, entry] : _entry_rows) {
        if (entry->key == target)
            return row;
    }
    return _entry_rows.empty() ? -1 : _entry_rows.begin()->first;
}

// Called from the queued call of showEvent and from navigate_to; whichever comes first builds the
// screen, and the other finds nothing pending.
void MainWindow::_show_initial_screen()
{
    if (_initial_pending)
        _on_nav_row_changed(_nav_list->currentRow());
}

void MainWindow::_on_nav_row_changed(int row)
{
    // Cleared before the build, so a first screen that fails is not tried again by a queued call.
    _initial_pending = false;
    guard_log(lcMainWindow(), QStringLiteral("無法建立畫面"), [&] {
        // The stack holds pages, not screens, hence the parent. Without a screen the stack keeps
        // its former page, while the help below still follows the selected row.
        if (QWidget *screen = _ensure_view(row))
            _stack->setCurrentWidget(screen->parentWidget());
    });
    _sync_help_for_current();
}

// Returns the cached screen of a row or builds it. A failed build is not cached, so selecting the
// row again tries once more. The signals are connected only on the building path, which keeps a
// revisited screen from being connected twice.
QWidget *MainWindow::_ensure_view(int row)
{
    if (const auto built = _built.find(row); built != _built.end())
        return built->second;
    const NavEntry *entry = _entry_at(row);
    if (!entry || !entry->view_factory)
        return nullptr;
    // The page carries the sheet before the screen's widgets exist: styling a
    // finished screen, or moving one under a styled parent, re-styles all of it.
    auto *page = new QWidget(_stack);
    make_style_root(page);
    auto *page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    QWidget *screen = entry->view_factory(_repositories, page);
    if (!screen) {
        // The page already belongs to the stack as a child, so it is deleted here rather than left
        // behind empty.
        delete page;
        return nullptr;
    }
    page_layout->addWidget(screen);
    _stack->addWidget(page);
    _built[row] = screen;
    _build_order.push_back(row);
    _connect_view_signals(screen);
    return screen;
}

void MainWindow::_connect_view_signals(QWidget *screen)
{
    auto *source = dynamic_cast<SignalSource *>(screen);
    // A screen may offer no signals, either by not being a SignalSource or by returning null; it
    // then works without links to other screens.
    ScreenSignals *offered = source ? source->screen_signals() : nullptr;
    if (!offered)
        return;
    // The receiver is this window, so a request made by a detached screen moves the main window.
    connect(offered, &ScreenSignals::navigate_requested, this, &MainWindow::navigate_to);
    connect(offered, &ScreenSignals::locate_requested, this, &MainWindow::_on_locate_requested);
    // A reset takes the one bus path, so every screen of every window reloads.
    connect(offered, &ScreenSignals::data_reset, &data_bus(), &DataBus::changed);
}

void MainWindow::_sync_help_for_current()
{
    const NavEntry *entry = _entry_at(_nav_list->currentRow());
    const QString text = entry ? help_body(entry->help_key) : QString();
    // Pages without a help text hide the button too. Each row change also closes the help, so the
    // text of one page does not stay open over another.
    _help_button->setVisible(!text.isEmpty());
    _help_button->setChecked(false);
    if (!text.isEmpty())
        _help_text->setText(format_help_html(text));
    _help_panel->hide();
}

void MainWindow::_update_theme_button()
{
    // Text and icon name the mode a click leads to, not the current one: in dark mode the button
    // shows the sun.
    const bool dark = _theme.is_dark();
    _theme_button->setText(dark ? Tr::tr("切換為日間模式") : Tr::tr("切換為夜間模式"));
    _theme_button->setIcon(
        glyph_icon(dark ? QStringLiteral("mdi6.white-balance-sunny") : QStringLiteral("mdi6.weather-night"),
            active_palette().color(u"sidebar_text")));
}

void MainWindow::_refresh_nav_icons()
{
    const Palette &palette = active_palette();
    const QColor normal = palette.color(u"sidebar_text");
    const QColor selected = palette.color(u"sidebar_sel_text");
    for (const auto &[row, entry] : _entry_rows) {
        QListWidgetItem *item = _nav_list->item(row);
        // The colour is drawn into the icon, so a change of selection or theme needs new icons for
        // the rows.
        item->setIcon(glyph_icon(entry->icon, item->isSelected() ? selected : normal));
    }
    _help_button->setIcon(glyph_icon(QStringLiteral("mdi6.help-circle-outline"), normal));
}

void MainWindow::_detach_row(int row)
{
    // Dividers have no entry, so a double-click on one opens nothing.
    const NavEntry *entry = _entry_at(row);
    if (!entry || !entry->view_factory)
        return;
    guard_log(lcMainWindow(), QStringLiteral("無法開啟獨立視窗"), [&] {
        QWidget *screen = entry->view_factory(_repositories, nullptr);
        if (!screen)
            return;
        _connect_view_signals(screen);
        auto *window = new DetachedWindow(screen, nav_label(*entry));
        connect(window, &DetachedWindow::closed, this, &MainWindow::_on_detached_closed);
        // The window has no parent to delete it; this list is how closeEvent and the destructor
        // reach it.
        _detached.append(window);
        window->show();
        window->raise();
    });
}

void MainWindow::_on_detached_closed(DetachedWindow *window)
{
    // Entries that have become null are dropped in the same pass.
    _detached.removeIf([window](const QPointer<DetachedWindow> &entry) { return !entry || entry == window; });
    // Destroyed once its close has finished.
    window->deleteLater();
}

const NavEntry *MainWindow::_entry_at(int row) const
{
    const auto found = _entry_rows.find(row);
    return found == _entry_rows.end() ? nullptr : found->second;
}

// Ctrl+K on the main window only: detached windows have no quick search.
void MainWindow::_setup_shortcuts()
{
    auto *palette = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    palette->setContext(Qt::WindowShortcut);
    connect(palette, &QShortcut::activated, this, &MainWindow::_open_command_palette);
}

void MainWindow::_open_command_palette()
{
    guard_log(lcMainWindow(), QStringLiteral("快速檢索失敗"), [this] {
        CommandPalette palette([this](const QString &query) { return _palette_commands(query); }, this);
        const QRect frame = geometry();
        // Centres the palette over the window: with its left edge at 100 and a width of 1200, the
        // centre is 699 and the palette starts at 699 - 280 = 419.
        palette.move(frame.center().x() - PALETTE_WIDTH / 2, frame.top() + PALETTE_TOP_OFFSET);
        // The chosen candidate runs after the dialog has closed, still inside this guard.
        palette.exec();
    });
}

// Called for each query while the palette is open. The candidates get navigate_to and
// navigate_and_locate as callbacks, so a chosen page opens by the same path as a click in the
// sidebar.
QList<PaletteCommand> MainWindow::_palette_commands(const QString &query)
{
    const PaletteContext context {_repositories, _entries, [](const NavEntry &entry) { return nav_label(entry); },
        [this](const QString &key) { navigate_to(key); },
        [this](const QString &key, const std::function<void(QWidget *)> &action) {
            navigate_and_locate(key, action);
        }};
    return build_palette_commands(query, context);
}

}  // namespace tolvane
