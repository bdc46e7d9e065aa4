#include "ui/photos/photo_upload.h"

#include "config.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/attachments.h"
#include "services/barcode/symbols.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/guard.h"
#include "ui/kit/restore_gate.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tolvane {

Q_LOGGING_CATEGORY(lcPhotoUpload, "ui.photo_upload")

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PhotoUploadDialog)
};

struct PageTr {
    Q_DECLARE_TR_FUNCTIONS(PhotoUploadPage)
};

QString picked_dir()
{
    return staging_dir() + QStringLiteral("/picked");
}

const std::map<QString, KindHandler> &registry()
{
    static const std::map<QString, KindHandler> handlers = {
        {QString(KIND_WORK_ORDER),
            {[](qint64 id, const QByteArray &bytes) { return save_attachment_file(id, bytes); },
                [](Repositories &repos, qint64 id, const QString &path) {
                    repos.attachment.add(id, path);
                }}},
        {QString(KIND_TRANSACTION),
            {[](qint64 id, const QByteArray &bytes) { return save_transaction_attachment_file(id, bytes); },
                [](Repositories &repos, qint64 id, const QString &path) {
                    repos.attachment.add_for_transaction(id, path);
                }}},
        {QString(KIND_ITEM),
            {[](qint64 id, const QByteArray &bytes) { return save_item_attachment_file(id, bytes); },
                [](Repositories &repos, qint64 id, const QString &path) {
                    repos.attachment.add_for_item(id, path);
                }}},
        {QString(KIND_PENDING), {[](qint64, const QByteArray &bytes) { return save_pending_photo(bytes); }, {}}},
    };
    return handlers;
}

// A reload of every built screen can take far longer than a photo's arrival,
// so the photos recorded in one event-loop turn share one broadcast.
void broadcast_once_this_turn()
{
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        Q_EMIT data_bus().changed();
    });
}

}  // namespace

const KindHandler &handler_for(const QString &kind)
{
    const auto &handlers = registry();
    const auto found = handlers.find(kind);
    if (found == handlers.end()) {
        QStringList known;
        for (const auto &entry : handlers)
            known << entry.first;
        throw RuntimeError(QStringLiteral("unknown pairing kind %1 (known: %2)").arg(kind, known.join(", ")));
    }
    return found->second;
}

QString staging_dir()
{
    return config::data_dir() + QStringLiteral("/phone-upload");
}

QString save_pending_photo(const QByteArray &raw)
{
    check_source_size(raw.size());
    if (!QDir().mkpath(staging_dir()))
        throw RuntimeError(QStringLiteral("cannot create %1").arg(staging_dir()));
    const QString path
        = QDir(staging_dir()).absoluteFilePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".jpg"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(raw) != raw.size() || !file.commit())
        throw RuntimeError(file.errorString());
    return path;
}

int purge_staging(qint64 max_age_seconds, std::optional<qint64> now)
{
    const QString root = staging_dir();
    if (!QFileInfo(root).isDir())
        return 0;
    const qint64 cutoff = now.value_or(QDateTime::currentSecsSinceEpoch()) - max_age_seconds;
    int removed = 0;
    // Links are neither followed into nor counted: a link to another folder
    // would otherwise lose day-old files that are not ours.
    QStringList folders {root};
    while (!folders.isEmpty()) {
        QDirIterator entries(
            folders.takeFirst(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo info = entries.fileInfo();
            if (info.isSymLink())
                continue;
            if (info.isDir()) {
                folders << info.absoluteFilePath();
                continue;
            }
            if (!info.isFile())
                continue;
            if (info.lastModified().toSecsSinceEpoch() >= cutoff)
                continue;
            QFile file(info.absoluteFilePath());
            if (file.remove())
                ++removed;
            else
                qCWarning(lcPhotoUpload).noquote()
                    << "清除手機上傳暫存檔失敗：" + info.absoluteFilePath() << file.errorString();
        }
    }
    return removed;
}

QList<StagedPhoto> list_staged()
{
    QList<StagedPhoto> out;
    const QDir dir(staging_dir());
    if (!dir.exists())
        return out;
    // Photos sent in one batch land within a second of each other: order by
    // the millisecond, while the record keeps whole seconds.
    struct Listed {
        qint64 modified_ms;
        QString name;
        StagedPhoto photo;
    };
    QList<Listed> listed;
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFileInfo fresh(info.absoluteFilePath());
        fresh.refresh();
        if (!fresh.exists() || !fresh.isFile()) {
            qCWarning(lcPhotoUpload).noquote() << "讀取手機上傳暫存檔資訊失敗：" + info.absoluteFilePath();
            continue;
        }
        const QDateTime modified = fresh.lastModified();
        const qint64 at = modified.toSecsSinceEpoch();
        listed.append(
            {modified.toMSecsSinceEpoch(), fresh.fileName(), {fresh.absoluteFilePath(), at, at + STAGING_TTL_SECONDS}});
    }
    std::sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        return a.modified_ms != b.modified_ms ? a.modified_ms > b.modified_ms : a.name < b.name;
    });
    out.reserve(listed.size());
    for (Listed &entry : listed)
        out.append(std::move(entry.photo));
    return out;
}

void delete_staged(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.remove() && QFileInfo::exists(path))
        throw RuntimeError(file.errorString());
}

QString claim_staged(const QString &path)
{
    const QString target = QDir(picked_dir()).absoluteFilePath(QFileInfo(path).fileName());
    if (QDir().mkpath(picked_dir())) {
        if (QFileInfo::exists(target))
            QFile::remove(target);
        if (QFile::rename(path, target))
            return target;
    }
    qCWarning(lcPhotoUpload).noquote() << "照片移出收件匣失敗，沿用原路徑：" + path;
    return path;
}

PageText page_text()
{
    PageText t;
    t.html_lang = PageTr::tr("zh-Hant");
    t.title = PageTr::tr("上傳照片到 Tolvane");
    t.heading = PageTr::tr("上傳照片到電腦");
    t.intro = PageTr::tr("照片會直接傳到店裡的 Tolvane，不經過任何雲端。可一次選多張。");
    t.pick = PageTr::tr("選擇照片");
    t.shoot = PageTr::tr("開相機拍照");
    t.submit = PageTr::tr("上傳");
    t.uploading = PageTr::tr("上傳中…");
    t.saved_one = PageTr::tr("已上傳");
    t.failed_one = PageTr::tr("上傳失敗，點一下重試");
    t.too_large = PageTr::tr("這張照片太大，請改用較小的尺寸");
    t.counter = PageTr::tr("已上傳 {n} 張");
    t.result_title = PageTr::tr("上傳完成");
    t.result_saved = PageTr::tr("成功上傳 {n} 張。");
    t.result_none = PageTr::tr("沒有成功上傳的照片。");
    t.result_failed = PageTr::tr("（{n} 張失敗，請重試）");
    t.result_again = PageTr::tr("再上傳一批");
    t.expired_title = PageTr::tr("配對已失效");
    t.expired_body = PageTr::tr("這個上傳連結已過期或已關閉。請回到電腦上的 Tolvane 重新產生 QR code。");
    return t;
}

// Carries one saved photo from a request thread to the GUI thread. The
// dialog may be gone by then: an owner kind's file would then have no row,
// so it is deleted.
struct PhotoUploadHandOff {
    static void deliver(const QPointer<PhotoUploadDialog> &dialog, const QString &kind, qint64 id, const QString &path)
    {
        const auto record = [dialog, kind, id, path] {
            if (dialog) {
                dialog->_record(kind, id, path);
                return;
            }
            if (kind == KIND_PENDING)
                return;
            qCWarning(lcPhotoUpload).noquote() << "上傳視窗已關閉，刪除未入帳的照片：" + path;
            guard_log(lcPhotoUpload(), QStringLiteral("刪除未入帳的照片失敗"), [&] { delete_attachment_file(path); });
        };
        // A row written while a restore replaces the database would be lost.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [record] { after_restore(QCoreApplication::instance(), record); },
            Qt::QueuedConnection);
    }
};

PhotoUploadDialog::PhotoUploadDialog(const QString &kind, qint64 target_id, Repositories *repos, QWidget *parent,
    const QString &host, AddressSource candidates)
    : QDialog(parent)
    , _kind(kind)
    , _target_id(target_id)
    , _repos(repos)
    , _candidate_source(candidates ? std::move(candidates) : AddressSource([] { return lan_ip_candidates(); }))
    , _qr(new QLabel)
    , _address(new QLabel)
    , _address_row(new QWidget)
    , _addresses(pick_combo(true))
    , _count(new QLabel)
    , _status(new QLabel)
{
    setWindowTitle(Tr::tr("用手機上傳照片"));
    setMinimumWidth(420);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);
    root->addWidget(
        hint_label(Tr::tr("手機與這台電腦要連同一個 Wi-Fi。用手機相機掃描下方 QR code 開啟網頁，拍照或選圖後上傳 "
                          "—— 照片直接傳到這台電腦，不經過任何雲端。")));
    _qr->setObjectName(QStringLiteral("uploadQr"));
    _qr->setAlignment(Qt::AlignCenter);
    root->addWidget(_qr);
    _address->setObjectName(QStringLiteral("fieldCaption"));
    _address->setTextFormat(Qt::PlainText);
    _address->setAlignment(Qt::AlignCenter);
    _address->setWordWrap(true);
    _address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(_address);

    auto *row = new QHBoxLayout(_address_row);
    row->setContentsMargins(NO_MARGINS);
    row->setSpacing(GROUP_SPACING);
    row->addStretch();
    row->addWidget(new QLabel(Tr::tr("網路位址")));
    _addresses->setToolTip(Tr::tr("手機掃了打不開時，換一個位址再掃一次"));
    row->addWidget(_addresses);
    row->addStretch();
    _address_row->setVisible(false);
    root->addWidget(_address_row);

    _count->setObjectName(QStringLiteral("panelTitle"));
    _count->setAlignment(Qt::AlignCenter);
    root->addWidget(_count);
    root->addWidget(
        hint_label(Tr::tr("手機開不了網頁時：Windows 首次會詢問是否允許 Tolvane 連入網路，請勾選「私人網路」並允許；"
                          "若當時按了封鎖，可在「Windows 防火牆 › 允許應用程式」重新勾選。")));
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setTextFormat(Qt::PlainText);
    _status->setWordWrap(true);
    root->addWidget(_status);

    auto *finish = primary_button(Tr::tr("完成"), themed_icon(QStringLiteral("mdi6.check"), QStringLiteral("muted")));
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    root->addLayout(form_action_bar({.left = {finish}, .separator = true, .align = BarAlign::fill}));

    connect(_addresses, &QComboBox::activated, this, [this] {
        guard_log(lcPhotoUpload(), QStringLiteral("切換上傳位址失敗"), [this] {
            QSettings().setValue(PREFERRED_HOST_KEY, _addresses->currentData().toString());
            _redraw();
        });
    });

    _count->setText(Tr::tr("已收到 %1 張照片").arg(_received));
    _start(host);
}

PhotoUploadDialog::~PhotoUploadDialog()
{
    _stop();
}

void PhotoUploadDialog::_start(const QString &host)
{
    guard_log(lcPhotoUpload(), QStringLiteral("清除手機上傳暫存檔失敗"), [] { purge_staging(); });
    const StatusTarget target([this](const QString &message, bool ok) {
        set_status(_status, Tr::tr("無法啟動上傳服務：%1").arg(message), ok);
    });
    const bool started = guard(lcPhotoUpload(), QStringLiteral("手機上傳服務啟動失敗"), target, [this, &host] {
        const KindHandler &handler = handler_for(_kind);
        UploadServerOptions options;
        options.host = host;
        options.text = page_text();
        const QPointer<PhotoUploadDialog> self(this);
        _server = std::make_unique<PhotoUploadServer>(
            [save = handler.save](const QString &, qint64 id, const QByteArray &bytes) { return save(id, bytes); },
            [self](const QString &kind, qint64 id, const QString &path) {
                PhotoUploadHandOff::deliver(self, kind, id, path);
            },
            options);
        _server->start();
        _token = _server->begin_pairing(_kind, _target_id).first;
    });
    if (!started) {
        _stop();
        _token.clear();
        return;
    }
    _fill_addresses(_candidate_source());
    _redraw();
}

void PhotoUploadDialog::_fill_addresses(const QStringList &candidates)
{
    _candidates = candidates;
    const QString preferred = QSettings().value(PREFERRED_HOST_KEY).toString();
    const QSignalBlocker block(_addresses);
    _addresses->clear();
    for (const QString &address : candidates)
        _addresses->addItem(address, address);
    const int at = preferred.isEmpty() ? -1 : _addresses->findData(preferred);
    _addresses->setCurrentIndex(at >= 0 ? at : (candidates.isEmpty() ? -1 : 0));
    _address_row->setVisible(candidates.size() >= 2);
}

QString PhotoUploadDialog::upload_address() const
{
    return _address->text();
}

quint16 PhotoUploadDialog::port() const
{
    return _server ? _server->port() : 0;
}

void PhotoUploadDialog::_redraw()
{
    if (!_server || _token.isEmpty())
        return;
    const QString host = _addresses->count() > 0 ? _addresses->currentData().toString() : lan_ip();
    const QString url = _server->upload_url(_token, host);
    _address->setText(url);
    // Through PNG, then nearest-neighbour only: smoothing blurs module edges.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    render_qr(url).save(&buffer, "PNG");
    QPixmap pixmap;
    pixmap.loadFromData(png, "PNG");
    _qr->setPixmap(pixmap.scaled(QR_PX, QR_PX, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void PhotoUploadDialog::_record(const QString &kind, qint64 target_id, const QString &path)
{
    const KindHandler *handler = nullptr;
    const StatusTarget target([this](const QString &message, bool ok) {
        set_status(_status, Tr::tr("收到照片但寫入失敗：%1").arg(message), ok);
    });
    const bool recorded = guard(lcPhotoUpload(), QStringLiteral("手機上傳照片寫入紀錄失敗"), target, [&] {
        handler = &handler_for(kind);
        if (handler->add_row) {
            if (!_repos)
                throw RuntimeError(QStringLiteral("no repositories for %1").arg(kind));
            handler->add_row(*_repos, target_id, path);
            broadcast_once_this_turn();
        }
    });
    if (!recorded) {
        // The photo reached the folder but no row points at it.
        if (handler && handler->add_row)
            guard_log(lcPhotoUpload(), QStringLiteral("刪除未入帳的照片失敗"), [&] { delete_attachment_file(path); });
        return;
    }
    ++_received;
    _count->setText(Tr::tr("已收到 %1 張照片").arg(_received));
    _status->clear();
    Q_EMIT photo_saved(path);
}

void PhotoUploadDialog::_stop()
{
    if (_server) {
        _server->stop();
        _server.reset();
    }
}

void PhotoUploadDialog::done(int result)
{
    _stop();
    QDialog::done(result);
}

void PhotoUploadDialog::closeEvent(QCloseEvent *event)
{
    _stop();
    QDialog::closeEvent(event);
}

PhotoUploadDialog *open_photo_upload(QWidget *parent, const QString &kind, qint64 target_id, Repositories *repos,
    std::function<void(const QString &)> on_photo)
{
    auto *dialog = new PhotoUploadDialog(kind, target_id, repos, parent);
    if (on_photo)
        QObject::connect(dialog, &PhotoUploadDialog::photo_saved, dialog, on_photo);
    dialog->exec();
    return dialog;
}

}  // namespace tolvane
