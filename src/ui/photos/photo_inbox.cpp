#include "ui/photos/photo_inbox.h"

#include "services/attachments.h"
#include "ui/kit/file_reveal.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/photos/photo_upload.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/photo_strip.h"
#include "ui/widgets/sections.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvane {

Q_LOGGING_CATEGORY(lcPhotoInbox, "ui.photo_inbox")

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PhotoInbox)
};
struct GridTr {
    Q_DECLARE_TR_FUNCTIONS(PhotoInboxGrid)
};
struct PickerTr {
    Q_DECLARE_TR_FUNCTIONS(PhotoInboxPicker)
};

// Room for 300 thumbnails at pixel ratio 2, so a full inbox never decodes twice.
constexpr int THUMB_CACHE_KB = 300 * THUMB_ICON_SIZE.width() * 2 * THUMB_ICON_SIZE.height() * 2 * 4 / 1024;

QPushButton *muted_action(const QString &icon, const QString &tooltip)
{
    RowActionOptions options;
    options.icon = themed_icon(icon, QStringLiteral("muted"));
    options.tooltip = tooltip;
    return make_row_action_button(options);
}

}  // namespace

QString format_retention(qint64 seconds_left)
{
    if (seconds_left <= 0)
        return Tr::tr("即將清除");
    const qint64 hours = seconds_left / 3600;
    if (hours >= 1)
        return Tr::tr("剩 %1 小時").arg(hours);
    return Tr::tr("剩 %1 分鐘").arg(std::max<qint64>(1, seconds_left / 60));
}

QString retention_tone(qint64 seconds_left)
{
    return seconds_left <= URGENT_SECONDS ? QStringLiteral("warning") : QStringLiteral("neutral");
}

QString staged_label(qint64 uploaded_at)
{
    const QString when = QDateTime::fromSecsSinceEpoch(uploaded_at).toString(QStringLiteral("MM/dd HH:mm"));
    return Tr::tr("手機上傳 · %1").arg(when);
}

QString inbox_count_caption(int count)
{
    return Tr::tr("收件匣有 %1 張待指派的照片").arg(count);
}

QScrollArea *inbox_scroll_area(QWidget *grid)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inboxScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(grid);
    return scroll;
}

qint64 photo_mtime(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDateTime::currentSecsSinceEpoch();
    return info.lastModified().toSecsSinceEpoch();
}

PhotoInboxGrid::PhotoInboxGrid(QWidget *parent, bool checkable)
    : QWidget(parent)
    , _checkable(checkable)
    , _grid(new QGridLayout(this))
{
    if (QPixmapCache::cacheLimit() < THUMB_CACHE_KB)
        QPixmapCache::setCacheLimit(THUMB_CACHE_KB);
    _grid->setContentsMargins(NO_MARGINS);
    _grid->setSpacing(12);
    _grid->setAlignment(Qt::AlignTop);
    // A short last row packs to the left instead of spreading over the width.
    _grid->setColumnStretch(INBOX_COLUMNS, 1);
    refresh();
}

void PhotoInboxGrid::refresh()
{
    for (QWidget *tile : std::as_const(_tiles)) {
        _grid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    _tiles.clear();
    _ticks.clear();
    _paths.clear();
    const QList<StagedPhoto> staged = list_staged();
    _count = int(staged.size());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < staged.size(); ++i) {
        const StagedPhoto &photo = staged[i];
        QWidget *tile = _build_tile(photo.path, photo.uploaded_at, photo.expires_at, now);
        _paths << photo.path;
        _tiles << tile;
        _grid->addWidget(tile, i / INBOX_COLUMNS, i % INBOX_COLUMNS, Qt::AlignTop | Qt::AlignLeft);
    }
    Q_EMIT changed();
    Q_EMIT selection_changed();
}

QStringList PhotoInboxGrid::checked_paths() const
{
    QStringList out;
    for (int i = 0; i < _ticks.size(); ++i)
        if (_ticks[i] && _ticks[i]->isChecked())
            out << _paths[i];
    return out;
}

QWidget *PhotoInboxGrid::_build_tile(const QString &path, qint64 uploaded_at, qint64 expires_at, qint64 now)
{
    auto *tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("attachmentRow"));
    tile->setProperty("selected", false);
    tile->setAttribute(Qt::WA_StyledBackground, true);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    const QString caption = staged_label(uploaded_at);
    QPushButton *thumb = thumb_button(QPixmap());
    show_thumbnail_when_ready(thumb, path);
    column->addWidget(thumb, 0, Qt::AlignHCenter);
    auto *label = new QLabel(caption);
    label->setObjectName(QStringLiteral("fieldCaption"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    const qint64 left = expires_at - now;
    column->addWidget(status_pill(format_retention(left), retention_tone(left)), 0, Qt::AlignHCenter);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(NO_MARGINS);
    actions->setSpacing(4);
    actions->addStretch();
    auto preview = [this, path, caption] {
        preview_pixmap(this, load_oriented_pixmap(path), caption);
    };
    if (_checkable) {
        auto *tick = new QCheckBox;
        tick->setToolTip(GridTr::tr("選取這張照片"));
        tick->setCursor(Qt::PointingHandCursor);
        connect(tick, &QCheckBox::toggled, this, [this, tile](bool on) {
            tile->setProperty("selected", on);
            repolish(tile);
            Q_EMIT selection_changed();
        });
        thumb->setToolTip(GridTr::tr("點擊選取 / 取消選取"));
        connect(thumb, &QPushButton::clicked, tick, &QCheckBox::toggle);
        QPushButton *zoom = muted_action(QStringLiteral("mdi6.magnify-plus-outline"), GridTr::tr("放大檢視"));
        connect(zoom, &QPushButton::clicked, this, preview);
        actions->addWidget(tick);
        actions->addWidget(zoom);
        _ticks << tick;
    } else {
        connect(thumb, &QPushButton::clicked, this, preview);
        QPushButton *rotate = muted_action(QStringLiteral("mdi6.rotate-right"), GridTr::tr("向右旋轉 90 度"));
        QPushButton *reveal = muted_action(QStringLiteral("mdi6.folder-open-outline"), GridTr::tr("在檔案總管中顯示"));
        QPushButton *remove = muted_action(QStringLiteral("mdi6.trash-can-outline"), GridTr::tr("刪除這張照片"));
        remove->setObjectName(QStringLiteral("inboxDelete"));
        rotate->setObjectName(QStringLiteral("inboxRotate"));
        connect(rotate, &QPushButton::clicked, this, [this, path] { _rotate(path); });
        connect(reveal, &QPushButton::clicked, this, [path] {
            guard_log(lcPhotoInbox(), QStringLiteral("顯示收件匣照片失敗"), [&] { reveal_in_explorer(path); });
        });
        connect(remove, &QPushButton::clicked, this, [this, path] { _delete(path); });
        actions->addWidget(rotate);
        actions->addWidget(reveal);
        actions->addWidget(remove);
        _ticks << nullptr;
    }
    actions->addStretch();
    column->addLayout(actions);
    return tile;
}

void PhotoInboxGrid::_rotate(const QString &path)
{
    try {
        rotate_image_file(path);
    } catch (...) {
        log_failure(lcPhotoInbox(), QStringLiteral("旋轉收件匣照片失敗：") + path, std::current_exception());
        return;
    }
    guard_log(lcPhotoInbox(), QStringLiteral("重讀收件匣失敗"), [this] { refresh(); });
}

void PhotoInboxGrid::_delete(const QString &path)
{
    if (!guard_log(lcPhotoInbox(), QStringLiteral("刪除收件匣照片失敗：") + path, [&] { delete_staged(path); }))
        return;
    guard_log(lcPhotoInbox(), QStringLiteral("重讀收件匣失敗"), [this] { refresh(); });
}

PhotoInboxPicker::PhotoInboxPicker(QWidget *parent)
    : QDialog(parent)
    , _hint(hint_label(PickerTr::tr("點照片即可選取；指派後會從收件匣移除。")))
    , _count(new QLabel)
    , _phone(secondary_button(PickerTr::tr("用手機拍照上傳")))
    , _empty(new QLabel(PickerTr::tr("收件匣裡沒有照片 —— 按「用手機拍照上傳」掃 QR code 傳幾張過來。")))
    , _grid(new PhotoInboxGrid(nullptr, true))
    , _scroll(inbox_scroll_area(_grid))
    , _assign(primary_button(PickerTr::tr("指派選取的照片")))
{
    setWindowTitle(PickerTr::tr("從收件匣選照片"));
    setMinimumSize(720, 520);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);
    root->addWidget(_hint);

    auto *status_row = new QHBoxLayout;
    status_row->setSpacing(GROUP_SPACING);
    _count->setObjectName(QStringLiteral("fieldCaption"));
    status_row->addWidget(_count, 1);
    _phone->setIcon(themed_icon(QStringLiteral("mdi6.cellphone-arrow-down"), QStringLiteral("muted")));
    status_row->addWidget(_phone);
    root->addLayout(status_row);

    _empty->setObjectName(QStringLiteral("emptyHint"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    root->addWidget(_empty, 1);
    root->addWidget(_scroll, 1);

    auto *cancel = secondary_button(PickerTr::tr("取消"));
    root->addLayout(form_action_bar({.left = {_assign}, .right = {cancel}, .separator = true}));

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_assign, &QPushButton::clicked, this, [this] {
        _selected = _grid->checked_paths();
        accept();
    });
    connect(_phone, &QPushButton::clicked, this, [this] {
        guard_log(lcPhotoInbox(), QStringLiteral("手機上傳失敗"), [this] {
            // The dialog stays a child of the picker, so a late photo still lands.
            open_photo_upload(this, QString(KIND_PENDING));
            _grid->refresh();
        });
    });
    connect(_grid, &PhotoInboxGrid::changed, this, &PhotoInboxPicker::_update_empty_state);
    connect(_grid, &PhotoInboxGrid::selection_changed, this, &PhotoInboxPicker::_update_selection);
    _update_empty_state();
    _update_selection();
}

void PhotoInboxPicker::_update_empty_state()
{
    const bool any = _grid->count() > 0;
    _hint->setVisible(any);
    _count->setVisible(any);
    _scroll->setVisible(any);
    _empty->setVisible(!any);
}

void PhotoInboxPicker::_update_selection()
{
    const int ticked = int(_grid->checked_paths().size());
    _count->setText(PickerTr::tr("已選 %1 張").arg(ticked));
    _assign->setEnabled(ticked > 0);
    _assign->setToolTip(ticked > 0 ? QString() : PickerTr::tr("先點選要指派的照片"));
}

QStringList pick_from_inbox(QWidget *parent)
{
    PhotoInboxPicker picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return {};
    return picker.selected();
}

}  // namespace tolvane
