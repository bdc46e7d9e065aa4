#include "ui/shell/app.h"

#include "config.h"
#include "data_location.h"
#include "db/backup.h"
#include "db/connection.h"
#include "db/full_backup.h"
#include "db/init_db.h"
#include "db/repository/repositories.h"
#include "logging_setup.h"
#include "models/errors.h"
#include "services/upload_server.h"
#include "single_instance.h"
#include "ui/analytics/ledger_summary_build.h"
#include "ui/kit/async.h"
#include "ui/kit/background.h"
#include "ui/kit/combo_style.h"
#include "ui/kit/first_paint.h"
#include "ui/kit/font_warmup.h"
#include "ui/kit/guard.h"
#include "ui/kit/theme.h"
#include "ui/settings/backup_scheduler.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/i18n.h"
#include "ui/shell/main_window.h"
#include "ui/updates/update_notifier.h"
#include "ui/widgets/events.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(App)
};
}  // namespace

Q_LOGGING_CATEGORY(lcApp, "ui.app")

namespace {

// The schema mark of the last full schema step (see prepare_database).
constexpr QLatin1StringView SCHEMA_MARK_KEY {"database/schema_mark"};
// How long the schema step runs before its progress window shows.
constexpr std::chrono::milliseconds PROGRESS_DELAY {400};

void set_app_icon()
{
    QApplication::setWindowIcon(build_app_icon());
}

// The schema step, on a thread of its own: the first start after an upgrade
// builds ledger indexes, seconds on a large shop, and says so meanwhile. A
// step that ends before the progress window is due costs no event loop and
// no dialog, so an ordinary start reaches its window sooner.
QByteArray prepare_database_showing_progress(const QByteArray &last_mark)
{
    std::packaged_task<QByteArray()> task([&last_mark] { return prepare_database(config::db_path(), last_mark); });
    std::future<QByteArray> mark = task.get_future();
    std::thread step(std::move(task));
    const auto join = qScopeGuard([&step] { step.join(); });
    if (mark.wait_for(PROGRESS_DELAY) == std::future_status::timeout) {
        QProgressDialog dialog(Tr::tr("正在更新資料庫，請稍候…"), QString(), 0, 0);
        dialog.setWindowTitle(QStringLiteral("Tolvane"));
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setCancelButton(nullptr);
        dialog.show();
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (mark.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                loop.quit();
        });
        poll.start(10);
        loop.exec();
    }
    return mark.get();
}

// Logged and shown; the caller then ends the program with a non-zero code.
int report_startup_failure(const std::exception_ptr &failure)
{
    log_failure(lcApp(), QStringLiteral("啟動失敗"), failure);
    set_app_icon();
    const QString text = Tr::tr("啟動時發生錯誤，程式即將結束。");
    QMessageBox box(QMessageBox::Critical, Tr::tr("Tolvane 無法啟動"),
        text + QStringLiteral("\n\n") + user_message(failure), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 1;
}

}  // namespace

int run_app(int argc, char **argv)
{
    // First of all, so every later step, the data-folder migration included, is logged.
    try {
        configure_logging();
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << QStringLiteral("無法設定記錄檔：") << QString::fromUtf8(error.what());
    }
    migrate_legacy_data();
    // Reported once the window system exists, so the user sees it.
    std::exception_ptr early_failure;
    try {
        ensure_data_dirs();
    } catch (...) {
        early_failure = std::current_exception();
    }

    QApplication application(argc, argv);
    QApplication::setStyle(new CenteredComboStyle(QStringLiteral("Fusion")));
    // Beside the schema step and the window's construction.
    const FontWarmup fonts;
    QApplication::setOrganizationName(QStringLiteral("Tolvane"));
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // The drawn icon (a font lookup) is set once the first window has painted.
    application.installEventFilter(new WheelGuard(&application));
    application.installEventFilter(new CentredPlaceholder(&application));

    QSettings settings;
    // Before the first widget, the message boxes below included.
    install(application, settings);

    if (early_failure)
        return report_startup_failure(early_failure);

    if (!acquire_single_instance_lock()) {
        qCInfo(lcApp).noquote() << QStringLiteral("另一個 Tolvane 已在執行，本次啟動結束");
        set_app_icon();
        QMessageBox::information(nullptr, Tr::tr("Tolvane 已在執行"),
            Tr::tr("Tolvane 已經開啟了。\n請切換到已開啟的視窗，不需要（也不建議）同時開啟兩個。"));
        return 0;
    }

    try {
        const QByteArray last_mark = settings.value(SCHEMA_MARK_KEY).toByteArray();
        const QByteArray mark = prepare_database_showing_progress(last_mark);
        if (mark != last_mark)
            settings.setValue(SCHEMA_MARK_KEY, mark);
        // Declared in this order so they go in reverse: windows, then the
        // repositories, then the connection.
        const std::unique_ptr<SQLite::Database> connection = get_connection(config::db_path());
        // A full restore cut short leaves the photo folder to match the database.
        guard_log(lcApp(), QStringLiteral("無法完成中斷的完整還原"),
            [&] { finish_interrupted_full_restore(*connection, config::attachments_dir()); });
        Repositories repositories(*connection);
        // Started once the first window has painted: on a large shop the copy
        // takes seconds and would slow the window down. Destroyed after the
        // windows, so quitting waits for it.
        std::optional<BackgroundBackup> startup_backup;
        ThemeManager theme(&application, &settings);
        // Runs after the windows are gone: phone uploads still being answered
        // finish before the application object goes.
        const auto join_uploads = qScopeGuard(&join_upload_server_threads);
        AppShell shell(application, repositories, theme, settings);
        after_first_paint(shell.start(), [&] {
            refresh_ledger_summary(shell.window(), repositories);
            // On a worker once the window is up: the temporary folder can be large.
            async_run(
                &application, [] { return remove_stale_restore_copies(); }, [](int) {});
            guard_log(lcApp(), QStringLiteral("啟動自動備份失敗"), [&] {
                set_app_icon();
                startup_backup.emplace(settings, QStringLiteral("啟動自動備份失敗"));
            });
        });
        // Quitting never waits on a transfer: running ones are aborted.
        QObject::connect(&application, &QCoreApplication::aboutToQuit, &shut_down_workers);
        return QApplication::exec();
    } catch (...) {
        return report_startup_failure(std::current_exception());
    }
}

AppShell::AppShell(QApplication &application, Repositories &repositories, ThemeManager &theme, QSettings &settings,
    std::vector<NavEntry> entries, QObject *parent)
    : QObject(parent)
    , _application(application)
    , _repositories(repositories)
    , _theme(theme)
    , _settings(settings)
    , _entries(std::move(entries))
{
    connect(&language_bus(), &LanguageBus::changed, this, &AppShell::_on_language_changed);
}

AppShell::~AppShell()
{
    // Screens hold the repositories, which die right after the shell.
    for (const QPointer<MainWindow> &retired : _retired)
        delete retired.data();
    delete _window.data();
}

UpdateNotifier *AppShell::notifier() const
{
    return _notifier;
}

MainWindow *AppShell::window() const
{
    return _window;
}

MainWindow *AppShell::start()
{
    _window = _build_window();
    _start_notifier(_window);
    return _window;
}

MainWindow *AppShell::_build_window()
{
    auto *window = new MainWindow(_repositories, _theme, _settings, _entries);
    window->show();
    return window;
}

void AppShell::_on_language_changed(const QString &)
{
    if (!guard_log(lcApp(), QStringLiteral("切換語言後無法重建主視窗"), [this] { _rebuild_window(); })) {
        if (!_window) {
            // Without a window the process would hold the lock with nothing to show.
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Tolvane"),
                Tr::tr("切換語言時發生錯誤，程式即將結束。"), QMessageBox::Ok);
            box.exec();
            _application.exit(1);
        }
    }
}

void AppShell::_start_notifier(MainWindow *window)
{
    auto *notifier = new UpdateNotifier(window, _settings);
    _notifier = notifier;
    notifier->start();
}

void AppShell::_rebuild_window()
{
    const QPointer<MainWindow> old = _window;
    const QString key = old ? old->current_nav_key() : QString();

    // Closing the only top-level window must not end the program here.
    const bool quit_on_last = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const auto restore_quit = qScopeGuard([quit_on_last] { QGuiApplication::setQuitOnLastWindowClosed(quit_on_last); });

    if (old) {
        _window = nullptr;
        _retired.removeIf([](const QPointer<MainWindow> &window) { return window.isNull(); });
        _retired.append(old);
        old->close();
        // The switch comes from a widget inside that very window: never delete it under its own slot.
        old->deleteLater();
    }

    _window = _build_window();
    if (!key.isEmpty())
        _window->navigate_to(key);
    // The old window's notifier went with it; the new window checks again.
    _start_notifier(_window);
}

}  // namespace tolvane
