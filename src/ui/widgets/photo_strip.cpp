/*
 * Reads pictures from files, turns them upright, and shows them as thumbnail rows and in a larger
 * modal preview. load_oriented_image decodes within a size bound; the thumbnail functions build on
 * it and share their results through QPixmapCache. PendingPhotoStrip keeps a list of photos, and
 * each edit of that list or successful rotation of a file ends in _rebuild, which makes all rows
 * anew. show_transaction_photos builds the same kind of rows from stored attachments in its own
 * dialog. Pixmaps and widgets belong on the GUI thread; only the decoding to a QImage may run
 * elsewhere.
 */
#include "ui/widgets/photo_strip.h"

#include "db/repository/repositories.h"
#include "services/attachments.h"
#include "ui/kit/async.h"
#include "ui/kit/file_reveal.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

#include <exception>
#include <functional>

Q_LOGGING_CATEGORY(lcPhotoStrip, "ui.widgets.photo_strip")

namespace tolvane {

namespace {
struct PendingPhotoStripTr {
    Q_DECLARE_TR_FUNCTIONS(PendingPhotoStrip)
};
struct PhotoStripTr {
    Q_DECLARE_TR_FUNCTIONS(PhotoStrip)
};
}  // namespace

namespace {

constexpr int PHOTO_DIALOG_MIN_WIDTH = 360;
constexpr int PHOTO_DIALOG_MARGIN = 16;
constexpr int PREVIEW_MARGIN = 8;

// Only the plain quarter turns: the mirrored orientations are shown as stored.
int upright_turn(QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationRotate90)
        return 90;
    if (orientation == QImageIOHandler::TransformationRotate180)
        return 180;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return 270;
    return 0;
}

bool exceeds(QSize size, QSize bound)
{
    return size.width() > bound.width() || size.height() > bound.height();
}

qreal screen_pixel_ratio()
{
    // Without a QGuiApplication the ratio is 1. With one it is the highest of all screens, so a
    // thumbnail has enough pixels for each of them.
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

QSize preview_bound()
{
    return QSize(PREVIEW_MAX_SIDE, PREVIEW_MAX_SIDE) * screen_pixel_ratio();
}

QLabel *photo_name_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QPushButton *row_button(const QString &icon, const QString &tooltip)
{
    return make_row_action_button({.tooltip = tooltip, .icon = themed_icon(icon, QStringLiteral("muted"))});
}

// thumbnail | name (taking the spare width) | buttons
QWidget *photo_row(QWidget *thumbnail, QLabel *name, const QList<QPushButton *> &buttons)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("attachmentRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(PHOTO_ROW_MARGINS);
    layout->setSpacing(PHOTO_ROW_SPACING);
    layout->addWidget(thumbnail);
    layout->addWidget(name, 1);
    for (QPushButton *button : buttons)
        layout->addWidget(button);
    return row;
}

// The thumbnail of the file at path; a click previews it, decoded again for
// the larger size.
QPushButton *previewing_thumb(const QString &path, const QString &title, QWidget *dialog_parent)
{
    QPushButton *thumb = thumb_button(QPixmap());
    show_thumbnail_when_ready(thumb, path);
    // The picture is read when clicked, not when the row is built, so the preview follows the
    // file's present content. dialog_parent is the context object: once it is gone the click does
    // nothing.
    QObject::connect(thumb, &QPushButton::clicked, dialog_parent, [path, title, dialog_parent] {
        preview_pixmap(dialog_parent, load_oriented_pixmap(path, preview_bound()), title);
    });
    return thumb;
}

QPushButton *reveal_button(const QString &path, const QString &tooltip)
{
    QPushButton *button = row_button(QStringLiteral("mdi6.folder-open-outline"), tooltip);
    if (path.isEmpty())
        button->setEnabled(false);  // a stored path that names no file of the store
    QObject::connect(button, &QPushButton::clicked, button, [path] { reveal_in_explorer(path); });
    return button;
}

}  // namespace

QString image_file_filter()
{
    return PhotoStripTr::tr("圖片 (*.png *.jpg *.jpeg *.webp *.bmp)");
}

QImage load_oriented_image(const QString &path, QSize bound)
{
    QImageReader reader(path);
    // Automatic turning is off because the turn is applied by hand at the end; with both, the
    // picture would be turned twice.
    reader.setAutoTransform(false);
    const int turn = upright_turn(reader.transformation());
    const bool bounded = bound.isValid() && !bound.isEmpty();
    if (bounded) {
        // Scaling happens before the turn, so the bound is turned to match. A stored 4000x3000
        // picture to be turned by 90 with bound 100x200 is scaled into 200x100, giving 133x100,
        // and comes out as 100x133.
        if (turn == 90 || turn == 270)
            bound.transpose();
        const QSize source = reader.size();
        // Scaling in the reader lets formats that support it decode fewer pixels. The 1x1 floor
        // matters for extreme shapes: 10000x10 in a 100x100 bound would get height 0 and becomes
        // 100x1 instead.
        if (source.isValid() && exceeds(source, bound))
            reader.setScaledSize(source.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (bounded && exceeds(image.size(), bound))  // formats that cannot tell their size up front
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (turn != 0)
        image = image.transformed(QTransform().rotate(turn), Qt::SmoothTransformation);
    return image;
}

QPixmap load_oriented_pixmap(const QString &path, QSize bound)
{
    const QImage image = load_oriented_image(path, bound);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

namespace {

// The cache key of a file's thumbnail: a changed file is decoded again.
QString thumbnail_key(const QFileInfo &info, qreal ratio)
{
    // The ratio is part of the key because the same file needs twice the pixels per side at ratio
    // 2 as at 1.
    return QStringLiteral("tolvane.thumb|%1|%2|%3|%4")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size())
        .arg(ratio);
}

QPixmap cached_thumbnail(const QString &key, const QImage &image, qreal ratio)
{
    // A failed read is not cached, so the next call tries the file again.
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Set before the insert, so a cached copy is also drawn at its logical size and not enlarged
    // by the ratio.
    pixmap.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void set_thumbnail(QPushButton *thumb, const QPixmap &pixmap)
{
    if (pixmap.isNull())
        return;
    thumb->setIcon(QIcon(pixmap));
    thumb->setIconSize(THUMB_ICON_SIZE);
}

}  // namespace

QPixmap load_oriented_thumbnail(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QPixmap();
    const qreal ratio = screen_pixel_ratio();
    const QString key = thumbnail_key(info, ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    return cached_thumbnail(key, load_oriented_image(path, THUMB_ICON_SIZE * ratio), ratio);
}

void show_thumbnail_when_ready(QPushButton *thumb, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    const qreal ratio = screen_pixel_ratio();
    const QString key = thumbnail_key(info, ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        set_thumbnail(thumb, pixmap);
        return;
    }
    // The first function returns a QImage, which may be made off the GUI thread; the pixmap and
    // the cache are left to the second. Both hold copies of what they need, so neither depends on
    // this call's locals.
    async_run(
        thumb, [path, bound = THUMB_ICON_SIZE * ratio] { return load_oriented_image(path, bound); },
        [thumb, key, ratio](const QImage &image) { set_thumbnail(thumb, cached_thumbnail(key, image, ratio)); });
}

void preview_pixmap(QWidget *parent, const QPixmap &pixmap, const QString &title)
{
    if (pixmap.isNull())
        return;
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("photoPreview"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(PREVIEW_MARGIN, PREVIEW_MARGIN, PREVIEW_MARGIN, PREVIEW_MARGIN);
    const qreal ratio = dialog.devicePixelRatioF();
    // The side is multiplied by the ratio to fill real pixels, and the ratio is then set on the
    // result, so at 2 the picture has twice the pixels per side but the same size on screen. A
    // picture smaller than the bound is enlarged to it.
    QPixmap shown = pixmap.scaled(
        QSize(PREVIEW_MAX_SIDE, PREVIEW_MAX_SIDE) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    auto *label = new QLabel(&dialog);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(shown);
    layout->addWidget(label);
    dialog.exec();
}

QPushButton *thumb_button(const QPixmap &pixmap, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("thumbButton"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(PhotoStripTr::tr("點擊放大檢視"));
    button->setFixedSize(THUMB_BUTTON_SIZE);
    if (!pixmap.isNull()) {
        button->setIcon(QIcon(pixmap));
        button->setIconSize(THUMB_ICON_SIZE);
    }
    return button;
}

PendingPhotoStrip::PendingPhotoStrip(QWidget *parent)
    : QWidget(parent)
    , _add_tile(new QPushButton(PendingPhotoStripTr::tr("　＋ 加入到貨照片"), this))
    , _rows(new QWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PHOTO_ROWS_GAP);

    _add_tile->setObjectName(QStringLiteral("addPhotoTile"));
    _add_tile->setCursor(Qt::PointingHandCursor);
    _add_tile->setMinimumHeight(ADD_PHOTO_TILE_MIN_HEIGHT);
    apply_themed_icon(_add_tile, QStringLiteral("mdi6.image-plus-outline"), QStringLiteral("muted"));
    connect(_add_tile, &QPushButton::clicked, this, &PendingPhotoStrip::_choose_file);
    layout->addWidget(_add_tile);

    _rows->setObjectName(QStringLiteral("photoRows"));
    _rows_layout = new QVBoxLayout(_rows);
    _rows_layout->setContentsMargins(0, 0, 0, 0);
    _rows_layout->setSpacing(PHOTO_ROWS_GAP);
    layout->addWidget(_rows);
}

QStringList PendingPhotoStrip::paths() const
{
    QStringList paths;
    paths.reserve(_photos.size());
    for (const Photo &photo : _photos)
        paths << photo.path;
    return paths;
}

void PendingPhotoStrip::add_path(const QString &path, const QString &label, bool rotatable)
{
    // The same path may be added twice and then has two rows; rows are told apart by index.
    _photos.append({path, label, rotatable});
    _rebuild();
}

void PendingPhotoStrip::set_paths(const QStringList &paths)
{
    _photos.clear();
    // Photos set this way have no label, so the file name is shown, and no rotate button. All are
    // appended before the single rebuild.
    for (const QString &path : paths)
        _photos.append({path, QString(), false});
    _rebuild();
}

void PendingPhotoStrip::clear()
{
    _photos.clear();
    _rebuild();
}

void PendingPhotoStrip::_choose_file()
{
    const QString path
        = QFileDialog::getOpenFileName(this, PendingPhotoStripTr::tr("選擇到貨照片"), QString(), image_file_filter());
    if (!path.isEmpty())
        add_path(path);
}

void PendingPhotoStrip::_rotate(int index)
{
    if (index < 0 || index >= _photos.size())
        return;
    const QString path = _photos.at(index).path;
    // Exceptions are caught here because none may leave a slot called by Qt's event loop. After a
    // failure the rows stay as they are.
    try {
        rotate_image_file(path);
    } catch (const std::exception &error) {
        qCWarning(lcPhotoStrip, "旋轉待附照片失敗：%s (%s)", qUtf8Printable(path), error.what());
        return;
    } catch (...) {
        qCWarning(lcPhotoStrip, "旋轉待附照片失敗：%s", qUtf8Printable(path));
        return;
    }
    // The list is unchanged, but the new row looks its thumbnail up again under a key from the
    // file's present time and size.
    _rebuild();
}

void PendingPhotoStrip::_remove(int index)
{
    if (index < 0 || index >= _photos.size())
        return;
    _photos.removeAt(index);
    // The buttons hold their row's index from when they were built. With three photos, removing
    // index 0 moves the last from 2 to 1, and only new rows carry the new numbers.
    _rebuild();
}

void PendingPhotoStrip::_rebuild()
{
    // The rows may hold the button being clicked: take them out now, delete later.
    for (QWidget *row : std::as_const(_row_widgets)) {
        _rows_layout->removeWidget(row);
        // Leaving the layout does not hide a widget: until it is deleted it would still be painted
        // over the new rows.
        row->hide();
        row->deleteLater();
    }
    _row_widgets.clear();
    for (int index = 0; index < _photos.size(); ++index) {
        QWidget *row = _build_row(index);
        _rows_layout->addWidget(row);
        _row_widgets.append(row);
    }
}

QWidget *PendingPhotoStrip::_build_row(int index)
{
    const Photo &photo = _photos.at(index);
    const QString file_name = QFileInfo(photo.path).fileName();

    QList<QPushButton *> buttons;
    if (photo.rotatable) {
        QPushButton *rotate
            = row_button(QStringLiteral("mdi6.rotate-right"), PendingPhotoStripTr::tr("向右旋轉 90 度"));
        connect(rotate, &QPushButton::clicked, this, [this, index] { _rotate(index); });
        buttons << rotate;
    }
    buttons << reveal_button(photo.path, PendingPhotoStripTr::tr("在檔案總管中顯示"));
    QPushButton *remove = row_button(QStringLiteral("mdi6.close"), PendingPhotoStripTr::tr("移除這張照片"));
    connect(remove, &QPushButton::clicked, this, [this, index] { _remove(index); });
    buttons << remove;

    return photo_row(previewing_thumb(photo.path, file_name, this),
        photo_name_label(photo.label.isEmpty() ? file_name : photo.label), buttons);
}

bool show_transaction_photos(QWidget *parent, Repositories &repos, qint64 transaction_id)
{
    const QList<Attachment> photos = repos.attachment.list_by_transaction(transaction_id);
    // False tells the caller that there was nothing to show and no dialog opened.
    if (photos.isEmpty())
        return false;

    const QString title = PhotoStripTr::tr("到貨照片");
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("transactionPhotos"));
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(PHOTO_DIALOG_MIN_WIDTH);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(PHOTO_DIALOG_MARGIN, PHOTO_DIALOG_MARGIN, PHOTO_DIALOG_MARGIN, PHOTO_DIALOG_MARGIN);
    layout->setSpacing(PHOTO_ROWS_GAP);

    // Many photos scroll instead of growing the dialog past the screen.
    auto *rows = new QWidget;
    auto *rows_layout = new QVBoxLayout(rows);
    rows_layout->setContentsMargins(0, 0, 0, 0);
    rows_layout->setSpacing(PHOTO_ROWS_GAP);
    for (const Attachment &photo : photos) {
        // With an empty path the row still appears, with a blank thumbnail, a click that opens
        // nothing and a disabled folder button.
        const QString path = attachment_abs_path(photo.file_path);
        const bool has_caption = photo.caption && !photo.caption->isEmpty();
        // Without a caption the row shows the file name, while the preview takes the dialog's
        // title.
        const QString name = has_caption ? *photo.caption : QFileInfo(photo.file_path).fileName();
        rows_layout->addWidget(photo_row(previewing_thumb(path, has_caption ? *photo.caption : title, &dialog),
            photo_name_label(name), {reveal_button(path, PhotoStripTr::tr("在檔案總管中顯示"))}));
    }
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    rows_layout->addStretch(1);
    auto *scroll = new QScrollArea(&dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The rows are laid out before this call, as QScrollArea asks; it also takes ownership of
    // them.
    scroll->setWidget(rows);
    layout->addWidget(scroll);

    dialog.exec();
    return true;
}

}  // namespace tolvane
