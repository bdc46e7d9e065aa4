/*
 * Lets the user back up, restore and clear the shop's data and choose where backups go. Long jobs
 * follow one pattern: paths and settings are read on the GUI thread, a worker behind a progress
 * dialog does the file work with those values, and a callback reports in the status line. A
 * restore first checks the chosen file, then asks the user, and only then replaces the live data
 * while holding a scope that keeps scheduled backups out. After the live database has been
 * replaced or emptied, data_reset tells the other screens to reload. The folder choices live in
 * the settings alone, and the labels are filled again from there after each change.
 */
#include "ui/settings/backup_tab.h"

#include "config.h"
#include "db/backup.h"
#include "db/full_backup.h"
#include "db/repository/repositories.h"
#include "services/attachments.h"
#include "services/json_text.h"
#include "stores/label_template_store.h"
#include "stores/shop_profile_store.h"
#include "ui/analytics/ledger_summary_build.h"
#include "ui/kit/file_reveal.h"
#include "ui/kit/guard.h"
#include "ui/kit/restore_gate.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/settings/backup_scheduler.h"
#include "ui/settings/settings_log.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"
#include "ui/widgets/task_dialog.h"
#include "ui/widgets/wait_cursor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <memory>

namespace tolvane {

namespace {

// Fixes the translation context to plain "BackupTab" and lets code outside the class use it; the
// widget's own tr() would use the qualified name tolvane::BackupTab.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(BackupTab)
};

// The two keys this tab writes. read_local_backup_dir and read_external_backup_dir look the
// folders up through constants in config, so the names must stay equal to those, or a chosen
// folder would have no effect on the backups.
const QString LOCAL_DIR_KEY = QStringLiteral("backup/local_dir");
const QString EXTERNAL_DIR_KEY = QStringLiteral("backup/external_dir");

// Holds the file dialogs the tab opens, by default Qt's own. It returns a reference to one shared
// object, so a hook replaced by set_backup_tab_dialogs applies to every tab. An empty path from a
// hook means the user cancelled.
BackupTabDialogs &dialogs()
{
    static BackupTabDialogs hooks {
        [](QWidget *parent, const QString &title, const QString &default_path, const QString &filter) {
            return QFileDialog::getSaveFileName(parent, title, default_path, filter);
        },
        [](QWidget *parent, const QString &title, const QString &filter) {
            return QFileDialog::getOpenFileName(parent, title, QString(), filter);
        },
        [](QWidget *parent, const QString &title, const QString &start) {
            return QFileDialog::getExistingDirectory(parent, title, start);
        },
    };
    return hooks;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("hDivider"));
    line->setFixedHeight(1);
    return line;
}

// A label for folder paths and similar values: plain text, so a path is never read as markup,
// wrapped because paths get long, and selectable with the mouse so it can be copied.
QLabel *value_line()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("statusLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton *icon_primary(const QString &text, const QString &icon)
{
    return primary_button(text, themed_icon(icon, QStringLiteral("on_accent")));
}

// Today's local date as eight digits, four for the year and two each for month and day, so file
// names that carry it sort by age.
QString today_stamp()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// Brings a path into a form that can be compared. For an existing path, links and ".." are
// resolved. canonicalFilePath is empty when the path does not exist, and then the absolute path is
// only tidied, with links left as they are.
QString canonical_or_clean(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
}

// Whether `path` is the photo folder or lies below it. Clearing all data
// empties that folder, so a backup folder there would lose its backups.
bool inside_photo_folder(const QString &path)
{
    const QString photos = canonical_or_clean(config::attachments_dir());
    const QString chosen = canonical_or_clean(path);
    // The slash keeps a neighbour with a longer name apart: with photos in /data/photos,
    // /data/photos/old is inside, while /data/photos-old is not.
    return chosen == photos || chosen.startsWith(photos + QLatin1Char('/'));
}

}  // namespace

// Swaps in the hooks that are set and leaves the others alone. The return value is a copy of all
// three from before, so passing it back in restores them.
BackupTabDialogs set_backup_tab_dialogs(BackupTabDialogs replacement)
{
    BackupTabDialogs previous = dialogs();
    if (replacement.save_path)
        dialogs().save_path = std::move(replacement.save_path);
    if (replacement.open_path)
        dialogs().open_path = std::move(replacement.open_path);
    if (replacement.folder)
        dialogs().folder = std::move(replacement.folder);
    return previous;
}

// Builds the backup, location and danger cards with the status line below. The tab keeps
// references to the repositories and settings, so both must outlive it. The folder labels start
// empty and are filled by refresh_folders at the end, which needs the reset and clear buttons to
// exist already.
BackupTab::BackupTab(Repositories &repositories, QSettings &settings, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
    , _settings(settings)
    , _local_value(value_line())
    , _external_value(value_line())
    , _status(new QLabel)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(TAB_MARGINS);
    root->setSpacing(SECTION_SPACING);

    auto *backup_button = icon_primary(Tr::tr("立即備份"), QStringLiteral("mdi6.content-save-outline"));
    auto *restore_button = secondary_button(Tr::tr("從備份還原"));
    auto *full_button = icon_primary(Tr::tr("匯出完整備份"), QStringLiteral("mdi6.package-variant-closed"));
    auto *full_restore_button = secondary_button(Tr::tr("從完整備份還原"));
    connect(backup_button, &QPushButton::clicked, this, &BackupTab::backup_now);
    connect(restore_button, &QPushButton::clicked, this, &BackupTab::restore_backup);
    connect(full_button, &QPushButton::clicked, this, &BackupTab::export_full_backup);
    connect(full_restore_button, &QPushButton::clicked, this, &BackupTab::restore_full);

    auto *backup_card = new Card;
    backup_card->add_widget(settings_row(Tr::tr("一般備份（只含資料）"), {backup_button},
        {.help_text
            = Tr::tr("資料庫是一個 SQLite 檔。程式會在啟動時、執行中每小時與關閉時各檢查一次，當天已備過就略過；"
                     "保留最近 20 份（約 20 天歷史）。有設定外部備份位置時會多備一份。")
                + QLatin1Char('\n')
                + Tr::tr("維修工單的照片與店家 / 標籤設定不在這份裡 —— 那些要用下方的「完整備份」。"),
            .description = Tr::tr(
                "備份一個 .db 檔，只含資料庫（料件 / 進出貨 / 客戶等），不含維修照片與設定。快、適合每天頻繁備。")}));
    backup_card->add_widget(settings_row(
        Tr::tr("從備份還原"), {restore_button}, {.description = Tr::tr("以選取的備份覆蓋目前所有資料，無法復原。")}));
    backup_card->add_widget(divider());
    backup_card->add_widget(settings_row(Tr::tr("完整備份（資料 + 照片 + 設定）"), {full_button},
        {.help_text = Tr::tr(
             "上方「一般備份」只含資料庫、不含照片。完整備份把維修照片與設定也一起打包，檔案較大、較慢，適合定期放 "
             "USB / 雲端。"),
            .description
            = Tr::tr("打包資料庫、維修照片與店家 / 標籤設定成單一 .zip —— 換機或硬碟壞掉時的完整復原檔。")}));
    backup_card->add_widget(settings_row(Tr::tr("從完整備份還原"), {full_restore_button},
        {.description = Tr::tr("以完整備份覆蓋資料庫、照片與設定，無法復原。")}));
    equalize_button_widths({backup_button, restore_button, full_button, full_restore_button});
    root->addWidget(backup_card);

    auto *photos_button = secondary_button(Tr::tr("開啟照片資料夾"));
    apply_themed_icon(photos_button, QStringLiteral("mdi6.image-multiple-outline"));
    auto *data_button = secondary_button(Tr::tr("開啟資料夾"));
    apply_themed_icon(data_button, QStringLiteral("mdi6.folder-open-outline"));
    auto *local_choose = secondary_button(Tr::tr("選擇資料夾"));
    _local_reset = secondary_button(Tr::tr("重設為預設"));
    auto *external_choose = secondary_button(Tr::tr("選擇資料夾"));
    _external_clear = secondary_button(Tr::tr("清除"));
    connect(photos_button, &QPushButton::clicked, this, [] {
        guard_log(lcSettings(), QStringLiteral("opening the photo folder failed"), [] {
            const QString photos = config::attachments_dir();
            // The photo folder may not exist yet; the data folder is opened in its place then.
            open_folder(QFileInfo(photos).isDir() ? photos : config::data_dir());
        });
    });
    connect(data_button, &QPushButton::clicked, this, [] {
        guard_log(
            lcSettings(), QStringLiteral("opening the data folder failed"), [] { open_folder(config::data_dir()); });
    });
    connect(local_choose, &QPushButton::clicked, this, &BackupTab::choose_local_folder);
    connect(_local_reset, &QPushButton::clicked, this, &BackupTab::reset_local_folder);
    connect(external_choose, &QPushButton::clicked, this, &BackupTab::choose_external_folder);
    connect(_external_clear, &QPushButton::clicked, this, &BackupTab::clear_external_folder);

    auto *data_value = value_line();
    // Set once, as nothing in this tab changes the data folder. The two backup folders below it
    // have labels that refresh_folders keeps up to date.
    data_value->setText(QDir::toNativeSeparators(config::data_dir()));
    const QString data_help = QStringList {
        Tr::tr("資料庫、自動備份、照片與日誌都存放在這個資料夾。子資料夾："),
        Tr::tr("• attachments：已附上的照片（維修工單一單一夾、進貨到貨照在 txn 下）"),
        Tr::tr("• phone-upload：手機剛傳來、還沒附到任何單據的照片（逾一天自動清除）"),
        Tr::tr("• backups：自動與手動備份") + QChar(0x3000) + Tr::tr("• logs：診斷日誌"),
        Tr::tr("解除安裝程式不會刪除它 —— 需要徹底清除時，請從這裡開啟後自行刪除。"),
    }.join(QLatin1Char('\n'));

    auto *location_card = new Card(Tr::tr("備份位置"));
    location_card->add_widget(settings_row(
        Tr::tr("資料存放位置"), {photos_button, data_button}, {.help_text = data_help, .value_widget = data_value}));
    location_card->add_widget(divider());
    location_card->add_widget(settings_row(Tr::tr("本機備份資料夾"), {local_choose, _local_reset},
        {.help_text = Tr::tr(
             "自動 / 清空前備份的存放處。預設在使用者資料夾（%LOCALAPPDATA%\\Tolvane）下，可改到空間較大的磁碟（如 "
             "D:）。"),
            .value_widget = _local_value}));
    location_card->add_widget(divider());
    location_card->add_widget(settings_row(Tr::tr("外部備份位置"), {external_choose, _external_clear},
        {.help_text = Tr::tr("指到 USB 隨身碟或雲端同步資料夾（如 Google Drive "
                             "桌面版），自動 / 手動備份時會多備一份，防硬碟損壞。"),
            .value_widget = _external_value}));
    equalize_button_widths({data_button, local_choose, _local_reset, external_choose, _external_clear});
    root->addWidget(location_card);

    auto *danger_card = new Card;
    auto *heading = new QLabel(Tr::tr("危險操作"));
    heading->setObjectName(QStringLiteral("dangerHeading"));
    danger_card->add_widget(heading);
    auto *clear_button = new QPushButton(Tr::tr("清空所有資料"));
    clear_button->setObjectName(QStringLiteral("dangerButton"));
    connect(clear_button, &QPushButton::clicked, this, &BackupTab::clear_all_data);
    danger_card->add_widget(settings_row(Tr::tr("清空所有資料"), {clear_button},
        {.description = Tr::tr(
             "刪除所有料件、序號、分類、供應商、客戶、維修工單、出入庫紀錄、常用選項與倉庫（重置為預設「店面」倉；"
             "標籤範本與紙規格設定保留），無法復原；清空前會自動備份一份。")}));
    root->addWidget(danger_card);

    _status->setObjectName(QStringLiteral("statusLabel"));
    // Error messages and file paths end up in this label, so they must not be read as markup.
    _status->setTextFormat(Qt::PlainText);
    _status->setWordWrap(true);
    root->addWidget(_status);
    root->addStretch(1);

    refresh_folders();
}

// Brings the folder labels and their buttons in line with the stored settings. Each method here
// that changes a folder must call it afterwards.
void BackupTab::refresh_folders()
{
    // Read directly, not through read_local_backup_dir, which would return the default folder for
    // an empty setting and so hide whether the user chose one. That difference decides the
    // "default" suffix and whether there is anything to reset.
    const QString configured = _settings.value(LOCAL_DIR_KEY).toString().trimmed();
    _local_value->setText(configured.isEmpty()
            ? Tr::tr("%1（預設）").arg(QDir::toNativeSeparators(config::backup_dir()))
            : QDir::toNativeSeparators(configured));
    _local_reset->setEnabled(!configured.isEmpty());
    const std::optional<QString> external = read_external_backup_dir(_settings);
    _external_value->setText(external ? QDir::toNativeSeparators(*external) : Tr::tr("未設定（僅備份到本機）"));
    _external_clear->setEnabled(external.has_value());
}

// Runs a short action on the GUI thread and shows a failure in the status line. The failure text
// needs a %1, which takes the error message. It returns normally after a failure too, so a caller
// that must know has to set a flag as the action's last step, as clear_all_data does.
void BackupTab::run_action(const QString &failure, const std::function<void()> &action)
{
    const StatusTarget target(
        [this, failure](const QString &message, bool ok) { set_status(_status, failure.arg(message), ok); });
    guard(lcSettings(), QStringLiteral("backup tab action failed"), target, [&] {
        // Lives inside the guarded call, so unwinding after an exception ends the wait cursor as
        // well.
        const WaitCursor wait;
        action();
    });
}

// The counterpart of run_action for work in a dialog's worker: it returns a handler that puts the
// error message into the %1 of the given text. The text is captured by copy, since the handler may
// run after the caller has returned.
AsyncFailure BackupTab::failure_shown_as(const QString &failure)
{
    return report_failure_to(lcSettings(), QStringLiteral("backup tab action failed"),
        StatusTarget(
            [this, failure](const QString &message, bool ok) { set_status(_status, failure.arg(message), ok); }));
}

// Writes the database to a file the user picks and, if an external folder is set, copies that file
// there too. Unlike the scheduled cycle, the user chooses the name here; the suggested one carries
// today's date.
void BackupTab::backup_now()
{
    const QString default_path
        = QDir(read_local_backup_dir(_settings)).filePath(QStringLiteral("inventory-backup-%1.db").arg(today_stamp()));
    const QString path = dialogs().save_path(this, Tr::tr("備份資料庫"), default_path, Tr::tr("資料庫檔案 (*.db)"));
    if (path.isEmpty())
        return;
    // What the worker reports back: the path backup_database returned, and whether a copy to the
    // external folder was really made.
    struct Made {
        QString written;
        bool copied = false;
    };
    // Read before the worker starts, so that QSettings is used on the GUI thread only and the
    // worker gets a plain value.
    const std::optional<QString> external = read_external_backup_dir(_settings);
    run_with_dialog(
        this, Tr::tr("正在備份資料庫…"), false,
        [source = config::db_path(), path, external](TaskProgress &) {
            // The backup has to be finished before anything else, because the external copy is
            // made from the written file and not from the live database.
            Made made {backup_database(source, path)};
            // Copying the file onto itself would "succeed" by doing nothing.
            if (external && canonical_or_clean(QFileInfo(made.written).absolutePath()) != canonical_or_clean(*external))
                made.copied = copy_backup_to_external(made.written, *external).has_value();
            return made;
        },
        [this, external](const Made &made) {
            // A failed external copy does not undo the backup: the status then counts as not ok,
            // but it still names the file that was written.
            const QString shown = QDir::toNativeSeparators(made.written);
            if (!external)
                set_status(_status, Tr::tr("已備份到：%1").arg(shown), true);
            else if (!made.copied)
                set_status(_status, Tr::tr("已備份到：%1（但複製到外部位置失敗，請檢查外部資料夾）").arg(shown), false);
            else
                set_status(_status, Tr::tr("已備份到：%1，並已複製到外部位置").arg(shown), true);
        },
        failure_shown_as(Tr::tr("備份失敗：%1")));
}

namespace {

// A service's fraction as the dialog's progress.
ProgressReport reporter(TaskProgress &progress)
{
    // Turns a fraction into steps of 1000, cutting off the rest: 0.25 becomes 250 and 0.9996
    // becomes 999. The report refers to the TaskProgress it was given, so it must not be kept
    // after the worker's function returns.
    return [&progress](double fraction) {
        progress.report(qint64(fraction * 1000.0), 1000);
    };
}

}  // namespace

// Lets the user pick a backup, checks it on a worker and, after a confirmation, hands it to
// replace_database. The question comes after the check, so the user is asked to overwrite data
// only when the backup can be used.
void BackupTab::restore_backup()
{
    const QString path = dialogs().open_path(this, Tr::tr("選擇要還原的備份"), Tr::tr("資料庫檔案 (*.db)"));
    if (path.isEmpty())
        return;
    // Checked once, on a private copy; that same copy is what goes live.
    run_with_dialog(
        this, Tr::tr("正在檢查備份…"), true,
        [path](TaskProgress &progress) {
            // Shared ownership carries the checked copy from this worker through the confirmation
            // and into the worker that restores it.
            return std::make_shared<BackupCandidate>(
                path, default_schema_path(), BackupCandidate::Source::Copy, reporter(progress));
        },
        [this](const std::shared_ptr<BackupCandidate> &candidate) {
            if (!candidate->is_valid()) {
                QString reason = candidate->reason();
                // The reason may or may not end with the full-width full stop; adding it only when
                // it is missing avoids a double one.
                if (!reason.endsWith(QChar(0x3002)))
                    reason += QChar(0x3002);
                set_status(_status, Tr::tr("還原失敗：%1").arg(reason), false);
                return;
            }
            if (confirm_destructive(this, Tr::tr("確認還原"),
                    Tr::tr("還原會以選取的備份覆蓋目前所有資料，且無法復原。"), {.confirm_text = Tr::tr("覆蓋並還原")}))
                replace_database(candidate);
        },
        failure_shown_as(Tr::tr("還原失敗：%1")));
}

// Replaces the live database with the checked candidate. The shared optional lets either callback
// end the restore: emptying it releases the scope at once, even while the other callback still
// holds the pointer.
void BackupTab::replace_database(const std::shared_ptr<BackupCandidate> &candidate)
{
    // Held until the restore has delivered: nothing else touches the database meanwhile.
    auto restoring = std::make_shared<std::optional<RestoreScope>>(std::in_place);
    // The live connection itself is the target, so the repositories go on working with the same
    // object after the restore.
    SQLite::Database *target = &_repositories.connection;
    const AsyncFailure failed = failure_shown_as(Tr::tr("還原失敗：%1"));
    run_with_dialog(
        this, Tr::tr("正在還原資料庫…"), false,
        [candidate, target, cycle = running_backup_cycle()](TaskProgress &) {
            // The future was fetched on the GUI thread, as running_backup_cycle requires, after
            // the scope was opened. A cycle already under way is waited for here, where the wait
            // does not freeze the window; one that falls due later is held back by the scope.
            cycle.wait();
            candidate->restore_into(*target);
            return true;
        },
        [this, restoring](bool) {
            // The scope ends before the screens reload, so whatever data_reset sets off no longer
            // meets a running restore.
            restoring->reset();
            drop_read_connections();
            // Comes before data_reset because directly connected screens reload within the emit;
            // read connections and summary must be dealt with by then.
            refresh_ledger_summary(window(), _repositories);
            Q_EMIT data_reset();
            set_status(_status, Tr::tr("已從備份還原，所有畫面已更新。"), true);
        },
        [restoring, failed](const std::exception_ptr &failure) {
            // The scope has to end on this path as well, or scheduled backups would stay held back
            // after a failed restore.
            restoring->reset();
            failed(failure);
        });
}

// Packs database, photos and settings into one zip file on a worker. The settings are collected
// while the lambda is being created, on the GUI thread, so the worker never touches QSettings.
void BackupTab::export_full_backup()
{
    const QString default_path
        = QDir(read_local_backup_dir(_settings)).filePath(full_backup_file_name(QDate::currentDate()));
    const QString path = dialogs().save_path(this, Tr::tr("匯出完整備份"), default_path, Tr::tr("完整備份檔 (*.zip)"));
    if (path.isEmpty())
        return;
    run_with_dialog(
        this, Tr::tr("正在匯出完整備份…"), true,
        [path, source = config::db_path(), photos = config::attachments_dir(), settings = gather_settings()](
            TaskProgress &progress) {
            // The last argument lets the export ask whether the user has cancelled; the packing
            // code has to call it, as nothing interrupts the worker from outside.
            return create_full_backup(
                path, source, photos, settings, reporter(progress), [&progress] { return progress.cancelled(); });
        },
        [this](const QString &written) {
            set_status(_status,
                Tr::tr("已匯出完整備份（含資料庫、照片與設定）到：%1").arg(QDir::toNativeSeparators(written)), true);
        },
        failure_shown_as(Tr::tr("匯出完整備份失敗：%1")));
}

// Works like restore_backup, with check, question and replacement in that order, but for a full
// archive. A file that fails the check gets one fixed message that lists the possible reasons.
void BackupTab::restore_full()
{
    const QString path = dialogs().open_path(this, Tr::tr("選擇要還原的完整備份"), Tr::tr("完整備份檔 (*.zip)"));
    if (path.isEmpty())
        return;
    run_with_dialog(
        this, Tr::tr("正在檢查完整備份…"), true,
        [path](TaskProgress &progress) {
            return std::make_shared<FullBackupCandidate>(path, default_schema_path(), reporter(progress));
        },
        [this](const std::shared_ptr<FullBackupCandidate> &candidate) {
            if (!candidate->is_valid()) {
                set_status(
                    _status, Tr::tr("還原失敗：選取的檔案不是有效的完整備份（缺資料庫、非 zip 或版本過新）。"), false);
                return;
            }
            if (confirm_destructive(this, Tr::tr("確認還原完整備份"),
                    Tr::tr("這會以完整備份覆蓋目前的資料庫、所有維修照片與店家 / 範本設定，且無法復原。"),
                    {.confirm_text = Tr::tr("覆蓋並還原")}))
                replace_everything(candidate);
        },
        failure_shown_as(Tr::tr("還原失敗：%1")));
}

void BackupTab::replace_everything(const std::shared_ptr<FullBackupCandidate> &candidate)
{
    // Carries an error as a value next to the replaced flag. If the worker let the exception out,
    // only the failure callback would run, and the GUI would not learn that the database had
    // already changed.
    struct Restored {
        FullBackupSettings archived;
        bool replaced = false;
        std::exception_ptr failure;
    };
    auto restoring = std::make_shared<std::optional<RestoreScope>>(std::in_place);
    SQLite::Database *target = &_repositories.connection;
    const AsyncFailure failed = failure_shown_as(Tr::tr("還原失敗：%1"));
    run_with_dialog(
        this, Tr::tr("正在還原完整備份…"), false,
        [candidate, target, photos = config::attachments_dir(), cycle = running_backup_cycle()](
            TaskProgress &progress) {
            cycle.wait();
            Restored restored;
            try {
                // The flag is passed by address, so it keeps its value even when this call throws
                // and archived is never assigned.
                restored.archived = candidate->restore_into(*target, photos, reporter(progress), &restored.replaced);
            } catch (...) {
                restored.failure = std::current_exception();
            }
            return restored;
        },
        [this, restoring, failed](const Restored &restored) {
            restoring->reset();
            // Once the live database was replaced, every screen must reload,
            // also when a later step failed; the failure then stays in the
            // status line.
            if (restored.replaced) {
                drop_read_connections();
                refresh_ledger_summary(window(), _repositories);
                Q_EMIT data_reset();
            }
            // The archived settings are applied only after a restore without an error, so after a
            // failure the current shop and label settings stay.
            if (restored.failure) {
                failed(restored.failure);
                return;
            }
            QStringList failed_names;
            run_action(Tr::tr("還原失敗：%1"), [&] { failed_names = apply_settings(restored.archived); });
            if (!failed_names.isEmpty()) {
                set_status(_status,
                    Tr::tr("已從完整備份還原資料庫與照片，但部分設定未能還原：%1（備份內的該設定已損壞）。")
                        .arg(failed_names.join(QStringLiteral("、"))),
                    false);
                return;
            }
            set_status(_status, Tr::tr("已從完整備份還原（資料庫、照片與設定），所有畫面已更新。"), true);
        },
        [restoring, failed](const std::exception_ptr &failure) {
            // Reached for a failure outside the worker's own try block; the scope must be released
            // here too.
            restoring->reset();
            failed(failure);
        });
}

// Collects the settings that go into a full backup, as JSON texts under fixed keys. apply_settings
// looks for the same two keys and passes over unknown ones in silence, so a new setting has to be
// added in both.
FullBackupSettings BackupTab::gather_settings() const
{
    // As the records load now, defaults filled in: not the stored texts.
    return {
        {QStringLiteral("shop_profile"), shop_profile_text(load_shop_profile(_settings))},
        {QStringLiteral("label_template"), json_qstring(template_to_dict(load_template(_settings)))},
    };
}

// Stores the settings from an archive and returns the translated names of those that could not be
// read. Each entry stands alone: a damaged shop profile is logged and named, and the label
// template is still applied.
QStringList BackupTab::apply_settings(const FullBackupSettings &archived)
{
    QStringList failed;
    for (const auto &[key, text] : archived) {
        if (text.isEmpty())
            continue;  // keeps the current setting
        const QByteArray utf8 = text.toUtf8();
        if (key == QLatin1StringView("shop_profile")) {
            // The final false makes the parser return a discarded value instead of throwing. Valid
            // JSON of the wrong kind, such as [1], is refused by the object test, since from_dict
            // is meant to get an object.
            const nlohmann::json parsed = nlohmann::json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object()) {
                // At most 200 characters of the damaged text go into the log.
                qCWarning(lcSettings).noquote() << Tr::tr("完整備份的店家資料設定套用失敗：%1").arg(text.left(200));
                failed << Tr::tr("店家資料");
                continue;
            }
            save_shop_profile(ShopProfile::from_dict(parsed), _settings);
        } else if (key == QLatin1StringView("label_template")) {
            // Parsed into the ordered type, which keeps the keys in the order of the text where
            // plain json would sort them.
            const nlohmann::ordered_json parsed
                = nlohmann::ordered_json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
            if (parsed.is_discarded()) {
                qCWarning(lcSettings).noquote() << Tr::tr("完整備份的標籤範本設定套用失敗：%1").arg(text.left(200));
                failed << Tr::tr("標籤範本");
                continue;
            }
            save_template(template_from_dict(parsed), _settings);
        }
    }
    return failed;
}

// Empties the database and the photo folder after a confirmation. The order is the safeguard:
// backup first, then the database, then the photo files. An exception in any step skips the ones
// after it.
void BackupTab::clear_all_data()
{
    const QString message
        = Tr::tr("這會刪除所有料件、序號、分類、供應商、客戶、維修工單、出入庫紀錄、常用選項與倉庫（重置為預設"
                 "「店面」倉；標籤範本與紙規格設定保留），且無法復原。")
        + QLatin1Char('\n') + Tr::tr("清空前會自動備份一份。");
    if (!confirm_destructive(this, Tr::tr("確認清空"), message, {.confirm_text = Tr::tr("清空所有資料")}))
        return;
    // Two flags, because the work can stop halfway. If deleting the photos throws, cleared is true
    // and done is false: the screens still reload, and the failure shown by run_action is not
    // replaced by the success message.
    bool cleared = false;
    bool done = false;
    QString backup_name;
    run_action(Tr::tr("清空失敗：%1"), [&] {
        // No safety copy, no deletion.
        const QString backup = auto_backup(config::db_path(), read_local_backup_dir(_settings));
        backup_name = QFileInfo(backup).fileName();
        clear_inventory_data(_repositories.connection);
        cleared = true;
        clear_all_attachment_files();
        done = true;
    });
    if (cleared)
        Q_EMIT data_reset();
    if (done)
        set_status(_status, Tr::tr("已清空所有資料（已先自動備份：%1），所有畫面已更新。").arg(backup_name), true);
}

// Stores a new local backup folder. Only the setting changes; backups already made stay where they
// are. A cancelled dialog or a folder inside the photo folder leaves the old setting in force.
void BackupTab::choose_local_folder()
{
    const QString path = dialogs().folder(this, Tr::tr("選擇本機備份資料夾"), read_local_backup_dir(_settings));
    if (path.isEmpty())
        return;
    if (inside_photo_folder(path)) {
        set_status(_status, Tr::tr("備份資料夾不能放在照片資料夾裡：清空所有資料時會一併刪除。"), false);
        return;
    }
    _settings.setValue(LOCAL_DIR_KEY, path);
    refresh_folders();
    set_status(_status, Tr::tr("已設定本機備份資料夾：%1").arg(QDir::toNativeSeparators(path)), true);
}

void BackupTab::reset_local_folder()
{
    // An empty value means the same as a missing key to the code that reads it, so this brings
    // back the default folder.
    _settings.setValue(LOCAL_DIR_KEY, QString());
    refresh_folders();
    set_status(_status, Tr::tr("已重設為預設本機備份資料夾。"), true);
}

// Same steps as for the local folder, but there is no default to start from: with nothing set, the
// dialog gets an empty start path.
void BackupTab::choose_external_folder()
{
    const std::optional<QString> current = read_external_backup_dir(_settings);
    const QString path = dialogs().folder(this, Tr::tr("選擇外部備份資料夾"), current.value_or(QString()));
    if (path.isEmpty())
        return;
    // The photo folder is ruled out here as well, since copies kept there would be deleted
    // together with the photos.
    if (inside_photo_folder(path)) {
        set_status(_status, Tr::tr("備份資料夾不能放在照片資料夾裡：清空所有資料時會一併刪除。"), false);
        return;
    }
    _settings.setValue(EXTERNAL_DIR_KEY, path);
    refresh_folders();
    set_status(_status, Tr::tr("已設定外部備份位置：%1").arg(QDir::toNativeSeparators(path)), true);
}

void BackupTab::clear_external_folder()
{
    // Read back as "no external folder", so backups from now on skip the extra copy. Copies
    // already made there are left alone.
    _settings.setValue(EXTERNAL_DIR_KEY, QString());
    refresh_folders();
    set_status(_status, Tr::tr("已清除外部備份位置，往後僅備份到本機。"), true);
}

}  // namespace tolvane
