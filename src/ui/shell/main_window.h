#pragma once

#include "ui/shell/navigation.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QSettings;
class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class BackupScheduler;
class DetachedWindow;
struct PaletteCommand;
class Repositories;
class ThemeManager;

inline constexpr int SIDEBAR_WIDTH = 196;
// The quick search opens this far below the window's top edge.
inline constexpr int PALETTE_TOP_OFFSET = 96;
inline constexpr QLatin1StringView WINDOW_GEOMETRY_KEY {"ui/window_geometry"};
inline constexpr QLatin1StringView HAS_LAUNCHED_KEY {"app/has_launched"};

// The one main window: a sidebar of route entries in groups and a content
// column showing one screen at a time. Screens are built when first shown and
// kept; a double-click on an entry opens another instance in a detached window.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // entries: the sidebar registry; tests hand in their own screens.
    MainWindow(Repositories &repositories, ThemeManager &theme, QSettings &settings,
        std::vector<NavEntry> entries = nav_entries(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // Route key of the selected entry; empty when none is selected.
    QString current_nav_key() const;
    // The screen shown in the content column; null until the window has first
    // been shown and the event loop has turned, or a route was chosen.
    QWidget *current_screen() const;
    // The registry the sidebar was built from, in row order.
    const std::vector<NavEntry> &entries() const { return _entries; }
    QList<DetachedWindow *> detached_windows() const;

    // Puts banner at the very top of the content column (the update notice).
    void mount_update_banner(QWidget *banner);

    // navigate_to(key), then action on the screen of that route. Nothing is
    // applied when the key is unknown or its screen could not be built.
    void navigate_and_locate(const QString &key, const std::function<void(QWidget *)> &action);

public Q_SLOTS:
    // Selects the first entry of that route key; an unknown key does nothing.
    void navigate_to(const QString &key);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void _reload_all_views();
    void _on_locate_requested(const QString &key, const QString &code);

private:
    bool _restore_geometry();
    void _build_help();
    void _build_nav();
    void _build_central();
    int _initial_row();
    void _show_initial_screen();
    void _on_nav_row_changed(int row);
    QWidget *_ensure_view(int row);
    void _connect_view_signals(QWidget *screen);
    void _sync_help_for_current();
    void _update_theme_button();
    void _refresh_nav_icons();
    void _detach_row(int row);
    void _on_detached_closed(DetachedWindow *window);
    const NavEntry *_entry_at(int row) const;
    void _setup_shortcuts();
    void _open_command_palette();
    QList<PaletteCommand> _palette_commands(const QString &query);

    Repositories &_repositories;
    ThemeManager &_theme;
    QSettings &_settings;
    std::vector<NavEntry> _entries;

    QStackedWidget *_stack;
    QListWidget *_nav_list;
    std::map<int, const NavEntry *> _entry_rows;  // header and separator rows are absent
    std::map<int, QPointer<QWidget>> _built;
    std::vector<int> _build_order;
    QList<QPointer<DetachedWindow>> _detached;

    QPushButton *_help_button = nullptr;
    QFrame *_help_panel = nullptr;
    QLabel *_help_text = nullptr;
    QPushButton *_theme_button = nullptr;
    QVBoxLayout *_content = nullptr;
    BackupScheduler *_backup_scheduler = nullptr;

    bool _bus_connected = false;
    bool _geometry_restored = false;
    bool _first_run_maximized = false;
    bool _initial_pending = false;  // the selected route's screen is still to be built
};

}  // namespace tolvane
