/*
 * Shows the photos attached to one record and lets the user add, turn, reveal and remove them. The
 * panel itself does not know what kind of record it serves: an AttachmentTarget supplies the
 * functions that list the photos, store a file and insert a row. Photos from the file dialog and
 * the inbox both pass through add_file(), while phone uploads are handed to a dialog of their own.
 * After a change reload() builds the rows anew from the repository, and _finish() adds the notice
 * on the data bus and the status message.
 */
#include "ui/photos/attachment_panel.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/attachments.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/file_reveal.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/photos/photo_inbox.h"
#include "ui/photos/photo_upload.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/photo_strip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

Q_LOGGING_CATEGORY(lcAttachmentPanel, "ui.attachment_panel")

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AttachmentPanel)
};

constexpr int ADD_TILE_MIN_HEIGHT = 108;

QPushButton *muted_action(const QString &icon, const QString &tooltip)
{
    RowActionOptions options;
    options.icon = themed_icon(icon, QStringLiteral("muted"));
    options.tooltip = tooltip;
    return make_row_action_button(options);
}

}  // namespace

// Binds the panel to one work order. The functions keep a reference to `repos` but a copy of the
// id, so `repos` must outlive the target and every panel that holds it.
AttachmentTarget work_order_target(Repositories &repos, qint64 work_order_id)
{
    return {QString(KIND_WORK_ORDER), work_order_id,
        [&repos, work_order_id] { return repos.attachment.list_by_work_order(work_order_id); },
        [work_order_id](const QString &source) { return save_attachment_file(work_order_id, source); },
        [&repos, work_order_id](const QString &path) {
            return repos.attachment.add(work_order_id, path);
        }};
}

// The same for an item, with the item's own calls for listing, storing and inserting. The fields
// are filled by position, so their order must match the struct: kind, id, list, save, add. The
// lifetime rule for `repos` applies here too.
AttachmentTarget item_target(Repositories &repos, qint64 item_id)
{
    return {QString(KIND_ITEM), item_id, [&repos, item_id] { return repos.attachment.list_by_item(item_id); },
        [item_id](const QString &source) { return save_item_attachment_file(item_id, source); },
        [&repos, item_id](const QString &path) {
            return repos.attachment.add_for_item(item_id, path);
        }};
}

// _rows_layout is constructed on top of _rows, and members are initialised in the order the class
// declares them, so _rows must stay declared first. Widgets created here without a parent get one
// when they are added to the layouts below.
AttachmentPanel::AttachmentPanel(
    Repositories &repos, AttachmentTarget target, const QString &add_label, StatusCallback on_status, QWidget *parent)
    : QWidget(parent)
    , _repos(repos)
    , _target(std::move(target))
    , _on_status(std::move(on_status))
    , _add_tile(new QPushButton(add_label))
    , _inbox_pick(secondary_button(Tr::tr("從收件匣選")))
    , _phone_upload(secondary_button(Tr::tr("用手機拍照上傳")))
    , _caption(new QLabel)
    , _rows(new QWidget)
    , _rows_layout(new QVBoxLayout(_rows))
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(NO_MARGINS);
    root->setSpacing(GROUP_SPACING);

    _add_tile->setObjectName(QStringLiteral("addPhotoTile"));
    _add_tile->setIcon(themed_icon(QStringLiteral("mdi6.image-plus-outline"), QStringLiteral("muted")));
    _add_tile->setCursor(Qt::PointingHandCursor);
    _add_tile->setMinimumHeight(ADD_TILE_MIN_HEIGHT);
    root->addWidget(_add_tile);

    auto *action_row = new QWidget;
    action_row->setObjectName(QStringLiteral("photoActionRow"));
    auto *actions = new QHBoxLayout(action_row);
    actions->setContentsMargins(NO_MARGINS);
    actions->setSpacing(GROUP_SPACING);
    _caption->setObjectName(QStringLiteral("fieldCaption"));
    _caption->setTextFormat(Qt::PlainText);
    _caption->setWordWrap(true);
    actions->addWidget(_caption, 1);
    _inbox_pick->setIcon(themed_icon(QStringLiteral("mdi6.image-multiple-outline"), QStringLiteral("muted")));
    _inbox_pick->setToolTip(Tr::tr("挑選手機先傳到收件匣、還沒指派的照片"));
    _phone_upload->setIcon(themed_icon(QStringLiteral("mdi6.cellphone-arrow-down"), QStringLiteral("muted")));
    _phone_upload->setToolTip(Tr::tr("顯示 QR code，用手機當場拍照直接傳到這裡"));
    actions->addWidget(_inbox_pick);
    actions->addWidget(_phone_upload);
    equalize_button_widths({_inbox_pick, _phone_upload});
    root->addWidget(action_row);

    _rows->setObjectName(QStringLiteral("photoRows"));
    _rows_layout->setContentsMargins(NO_MARGINS);
    _rows_layout->setSpacing(GROUP_SPACING);
    root->addWidget(_rows);

    connect(_add_tile, &QPushButton::clicked, this, [this] {
        const QString path
            = QFileDialog::getOpenFileName(this, Tr::tr("選擇照片"), QDir::currentPath(), image_file_filter());
        // An empty path means the file dialog was cancelled.
        if (!path.isEmpty())
            add_from_file(path);
    });
    connect(_inbox_pick, &QPushButton::clicked, this, [this] {
        // Stays empty when the user picks nothing or opening the inbox fails; in both cases
        // nothing is added.
        QStringList paths;
        guard_log(lcAttachmentPanel(), QStringLiteral("開啟收件匣失敗"), [&] { paths = pick_from_inbox(this); });
        if (!paths.isEmpty())
            add_from_inbox(paths);
    });
    connect(_phone_upload, &QPushButton::clicked, this, &AttachmentPanel::take_with_phone);

    reload();
}

// Replaces all rows instead of patching single ones, so after an add, a turn or a removal the
// panel shows what the repository holds. The inbox caption is refreshed on the same occasion and
// hidden while nothing is waiting there.
void AttachmentPanel::reload()
{
    const int staged = int(list_staged().size());
    _caption->setText(staged > 0 ? inbox_count_caption(staged) : QString());
    _caption->setVisible(staged > 0);
    // This can run from a click on a button inside one of these rows, and deleting the row at once
    // would destroy the sender while its signal is still being handled. deleteLater() waits for
    // the event loop, and hide() takes the row off the screen until then.
    for (QWidget *row : std::as_const(_row_widgets)) {
        _rows_layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // Emptied before the query below, so if that throws, no pointers to rows awaiting deletion are
    // left in the list.
    _row_widgets.clear();
    for (const Attachment &attachment : _target.list_attachments()) {
        QWidget *row = _build_row(attachment);
        _rows_layout->addWidget(row);
        _row_widgets << row;
    }
}

QWidget *AttachmentPanel::_build_row(const Attachment &attachment)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("attachmentRow"));
    // Makes the plain widget draw the background that a style sheet gives it.
    row->setAttribute(Qt::WA_StyledBackground, true);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(PHOTO_ROW_MARGINS);
    layout->setSpacing(PHOTO_ROW_SPACING);

    // Can be empty, which the code here and in rotate() checks for. Such a row keeps a blank
    // thumbnail but still has its title and its remove button.
    const QString path = attachment_abs_path(attachment.file_path);
    // Falls back to the file name when the caption is missing or empty: "photos/17/front.jpg" is
    // titled "front.jpg".
    const QString title = attachment.caption && !attachment.caption->isEmpty()
        ? *attachment.caption
        : QFileInfo(attachment.file_path).fileName();
    QPushButton *thumb = thumb_button(QPixmap());
    if (!path.isEmpty())
        show_thumbnail_when_ready(thumb, path);
    // Path and title are captured by value because the click comes long after this function has
    // returned. The image is loaded only then, so building the rows does not wait for full-size
    // pictures.
    connect(thumb, &QPushButton::clicked, this, [this, path, title] {
        guard_log(lcAttachmentPanel(), QStringLiteral("放大照片失敗"),
            [&] { preview_pixmap(this, load_oriented_pixmap(path), title); });
    });
    layout->addWidget(thumb);
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label, 1);

    QPushButton *turn = muted_action(QStringLiteral("mdi6.rotate-right"), Tr::tr("向右旋轉 90 度"));
    QPushButton *reveal = muted_action(QStringLiteral("mdi6.folder-open-outline"), Tr::tr("在檔案總管中顯示"));
    QPushButton *drop = muted_action(QStringLiteral("mdi6.close"), Tr::tr("移除這張照片"));
    turn->setObjectName(QStringLiteral("photoRotate"));
    drop->setObjectName(QStringLiteral("photoRemove"));
    // The slot holds its own copy of the record, since the reference passed in belongs to the list
    // that reload() is looping over.
    connect(turn, &QPushButton::clicked, this, [this, attachment] { rotate(attachment); });
    connect(reveal, &QPushButton::clicked, this,
        [path] { guard_log(lcAttachmentPanel(), QStringLiteral("顯示照片失敗"), [&] { reveal_in_explorer(path); }); });
    connect(drop, &QPushButton::clicked, this, [this, attachment] { remove(attachment); });
    layout->addWidget(turn);
    layout->addWidget(reveal);
    layout->addWidget(drop);
    return row;
}

// Stores a copy of the file first, then inserts the row that points to it. A normal return means
// both exist; if either step fails the exception reaches the caller, and a copy left without a row
// is deleted on the way out.
void AttachmentPanel::add_file(const QString &source)
{
    const QString stored = _target.save_file(source);
    try {
        _target.add_row(stored);
    } catch (...) {
        // No row will ever show this copy.
        guard_log(lcAttachmentPanel(), QStringLiteral("刪除未入帳的照片失敗"), [&] { delete_attachment_file(stored); });
        // The cleanup above has its own guard, so the caller receives the error that stopped the
        // insert and not one from deleting the copy.
        throw;
    }
}

void AttachmentPanel::add_from_file(const QString &path)
{
    try {
        add_file(path);
    } catch (...) {
        // Kept in a variable because both the log entry and the message for the user are made from
        // it.
        const auto failure = std::current_exception();
        log_failure(lcAttachmentPanel(), QStringLiteral("加入照片失敗"), failure);
        _on_status(Tr::tr("加入照片失敗：%1").arg(user_message(failure)), false);
        return;
    }
    _finish(Tr::tr("已加入照片"));
}

// Treats each photo on its own: one that fails is logged, counted and skipped, and the rest go on.
// If 2 of 5 picked photos fail, the message reports 3 added and 2 failed.
void AttachmentPanel::add_from_inbox(const QStringList &paths)
{
    int added = 0;
    int failed = 0;
    for (const QString &path : paths) {
        try {
            add_file(path);
        } catch (...) {
            log_failure(
                lcAttachmentPanel(), QStringLiteral("從收件匣指派照片失敗：%1").arg(path), std::current_exception());
            ++failed;
            continue;
        }
        // The inbox copy goes only once the stored copy and its row exist.
        guard_log(
            lcAttachmentPanel(), QStringLiteral("刪除收件匣照片失敗：%1").arg(path), [&] { delete_staged(path); });
        // Counted even if deleting the inbox copy failed, because the photo is attached by now.
        ++added;
    }
    // _finish() would report success, so the partly failed case does the same steps itself with a
    // failure status. The rows are still read again and the change announced, as some photos may
    // have been added.
    if (failed > 0) {
        guard_log(lcAttachmentPanel(), QStringLiteral("重讀照片失敗"), [this] { reload(); });
        Q_EMIT data_bus().changed();
        _on_status(Tr::tr("已加入 %1 張，%2 張失敗（照片仍留在收件匣）").arg(added).arg(failed), false);
        return;
    }
    _finish(Tr::tr("已從收件匣加入 %1 張照片").arg(added));
}

void AttachmentPanel::take_with_phone()
{
    // Remains null when opening the dialog fails; guard() has then reported the reason through the
    // status callback.
    PhotoUploadDialog *dialog = nullptr;
    guard(lcAttachmentPanel(), QStringLiteral("手機上傳失敗"), StatusTarget(_on_status), [&] {
        // The callback reads the rows again as photos are reported, so they can appear before the
        // closing message. It has its own guard, so a failed reread does not disturb the upload.
        dialog = open_photo_upload(this, _target.kind, _target.target_id, &_repos, [this](const QString &) {
            guard_log(lcAttachmentPanel(), QStringLiteral("重讀照片失敗"), [this] { reload(); });
        });
    });
    // Says nothing when no photo came in, which leaves an earlier status message in place.
    if (dialog && dialog->received_count() > 0)
        _on_status(Tr::tr("已從手機收到 %1 張照片").arg(dialog->received_count()), true);
}

// Turns the image file under its existing path. The stored row does not change, so nothing is
// announced on the data bus; reload() is still needed, because the thumbnail was made from the
// file before the turn.
void AttachmentPanel::rotate(const Attachment &attachment)
{
    const QString path = attachment_abs_path(attachment.file_path);
    try {
        // Thrown so that an unresolved path takes the same way through the log and the status
        // message as a failed rotation.
        if (path.isEmpty())
            throw RuntimeError(attachment.file_path);
        rotate_image_file(path);
    } catch (...) {
        const auto failure = std::current_exception();
        log_failure(lcAttachmentPanel(), QStringLiteral("旋轉照片失敗：%1").arg(path), failure);
        _on_status(Tr::tr("旋轉照片失敗：%1").arg(user_message(failure)), false);
        return;
    }
    guard_log(lcAttachmentPanel(), QStringLiteral("重讀照片失敗"), [this] { reload(); });
}

void AttachmentPanel::remove(const Attachment &attachment)
{
    // A record without an id has no stored row that could be deleted.
    if (!attachment.id)
        return;
    try {
        // Read before the row is deleted, because the file's path comes from the stored row and
        // not from the copy the button kept. If the row is already gone, `stored` is empty and no
        // file is touched.
        const std::optional<Attachment> stored = _repos.attachment.get(*attachment.id);
        _repos.attachment.delete_(*attachment.id);
        // Row first, file second: an interruption leaves an orphan file, never a row without one.
        if (stored)
            delete_attachment_file(stored->file_path);
    } catch (...) {
        const auto failure = std::current_exception();
        log_failure(lcAttachmentPanel(), QStringLiteral("移除照片失敗"), failure);
        _on_status(Tr::tr("移除照片失敗：%1").arg(user_message(failure)), false);
        return;
    }
    _finish(Tr::tr("已移除照片"));
}

// Shared ending for a successful add or removal: read the rows again, tell the other screens, then
// report to the user. The reload is guarded separately because the change is already written by
// now, and a failed reread must not stop it from being announced.
void AttachmentPanel::_finish(const QString &message)
{
    guard_log(lcAttachmentPanel(), QStringLiteral("重讀照片失敗"), [this] { reload(); });
    Q_EMIT data_bus().changed();
    _on_status(message, true);
}

}  // namespace tolvane
