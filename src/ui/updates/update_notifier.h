#pragma once

#include "services/update_check.h"
#include "ui/widgets/banner.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QPushButton;
class QSettings;
class QTimer;

namespace tolvane {

class MainWindow;

inline constexpr int CHECK_DELAY_MS = 2500;
inline constexpr int CHANGELOG_MAX_CHARS = 80;

// The strip at the top of the content column that offers an update.
class UpdateBanner : public AccentBanner {
    Q_OBJECT

public:
    explicit UpdateBanner(QWidget *parent = nullptr);

    // Busy disables the action button and shows busy_text ("下載中…" when
    // empty); leaving the busy state keeps whatever text it has.
    void set_busy(bool busy, const QString &busy_text = QString());

    QPushButton *action_button;
    QPushButton *dismiss_button;
};

// The message line of an offer: version, and the first line of its notes.
QString update_message(const UpdateInfo &info);

// Asks the backend a little after its window is built and, with a newer
// version, mounts a banner there; with update/auto_install on (the default)
// and an installer address it downloads and installs at once.
class UpdateNotifier : public QObject {
    Q_OBJECT

public:
    // A child of window, ending with it; does nothing visible yet.
    UpdateNotifier(MainWindow *window, QSettings &settings);

    // Runs begin_check once, CHECK_DELAY_MS from now.
    void start();
    // The check itself, on a worker named "update-check".
    void begin_check();

    UpdateBanner *banner() const { return _banner; }
    const std::optional<UpdateInfo> &info() const { return _info; }

Q_SIGNALS:
    // On the GUI thread: the result of the check, then of a download.
    void info_ready(const std::optional<tolvane::UpdateInfo> &info);
    void download_done(const QString &path, const QString &error);

private:
    void _on_info(const std::optional<UpdateInfo> &info);
    void _start_download();
    void _on_download_done(const QString &path, const QString &error);
    void _open_download_page();

    QPointer<MainWindow> _window;
    QSettings &_settings;
    QTimer *_timer;
    QPointer<UpdateBanner> _banner;
    std::optional<UpdateInfo> _info;
    bool _launcher = false;  // this notifier started the download it awaits
};

}  // namespace tolvane
