#pragma once

#include "ui/shell/navigation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <vector>

class QApplication;
class QSettings;

namespace tolvane {

class MainWindow;
class Repositories;
class ThemeManager;
class UpdateNotifier;

// The whole run: start-up in its fixed order, the event loop, and the closing
// of the database connection. Returns the event loop's exit code; 0 when
// another instance already runs; non-zero when start-up fails.
int run_app(int argc, char **argv);

// Owns the current main window and replaces it when the language changes,
// since translations reach only widgets built after the switch.
class AppShell : public QObject {
    Q_OBJECT

public:
    // entries: the sidebar registry of every window it builds.
    AppShell(QApplication &application, Repositories &repositories, ThemeManager &theme, QSettings &settings,
        std::vector<NavEntry> entries = nav_entries(), QObject *parent = nullptr);
    ~AppShell() override;

    // Builds and shows the first main window.
    MainWindow *start();
    // The current main window; null until start().
    MainWindow *window() const;
    // The update notifier of the current window; null until start().
    UpdateNotifier *notifier() const;

private:
    MainWindow *_build_window();
    // The update check of that window, a child of it.
    void _start_notifier(MainWindow *window);
    void _on_language_changed(const QString &code);
    void _rebuild_window();

    QApplication &_application;
    Repositories &_repositories;
    ThemeManager &_theme;
    QSettings &_settings;
    std::vector<NavEntry> _entries;
    QPointer<MainWindow> _window;
    QPointer<UpdateNotifier> _notifier;
    // Closed windows waiting for their deferred deletion.
    QList<QPointer<MainWindow>> _retired;
};

}  // namespace tolvane
