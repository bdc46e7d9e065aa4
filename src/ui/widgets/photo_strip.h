#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

class QPushButton;
class QVBoxLayout;

// Showing photos: upright loading, thumbnails, the enlarged preview, the
// purchase form's strip of photos waiting to be filed, and the dialog of a
// purchase's arrival photos. GUI thread only.
namespace tolvane {

class Repositories;

inline constexpr QSize THUMB_ICON_SIZE {132, 92};
inline constexpr QSize THUMB_BUTTON_SIZE {140, 100};
inline constexpr int PREVIEW_MAX_SIDE = 820;
inline constexpr int ADD_PHOTO_TILE_MIN_HEIGHT = THUMB_ICON_SIZE.height() + 16;
inline constexpr QMargins PHOTO_ROW_MARGINS {8, 6, 8, 6};
inline constexpr int PHOTO_ROW_SPACING = 12;
inline constexpr int PHOTO_ROWS_GAP = 8;

// "圖片 (*.png *.jpg *.jpeg *.webp *.bmp)", translated: the filter of every
// photo file dialog.
QString image_file_filter();

// The photo turned upright by its EXIF orientation: 3, 6 and 8 are turned
// clockwise by 180, 90 and 270 degrees; the mirrored values and a missing or
// unreadable tag leave it as stored. With a valid `bound` (device pixels) a
// larger photo is decoded scaled down to fit it, never at full size. An
// unreadable file gives an empty pixmap.
QPixmap load_oriented_pixmap(const QString &path, QSize bound = QSize());
// The same as an image, which any thread may decode.
QImage load_oriented_image(const QString &path, QSize bound = QSize());

// load_oriented_pixmap bounded by THUMB_ICON_SIZE at the screen's pixel
// ratio, cached by path, modification time and size: rebuilding a list of
// photos decodes only those that are new or changed.
QPixmap load_oriented_thumbnail(const QString &path);

// load_oriented_thumbnail as thumb's icon: at once when it is cached, else
// decoded on a worker and set when it is ready (unless thumb is gone by
// then), so a list of photos shows without waiting for its pictures.
void show_thumbnail_when_ready(QPushButton *thumb, const QString &path);

// A modal dialog over parent showing the pixmap scaled to fit
// PREVIEW_MAX_SIDE square (smaller ones enlarged); an empty pixmap opens nothing.
void preview_pixmap(QWidget *parent, const QPixmap &pixmap, const QString &title);

// The clickable thumbnail (object name "thumbButton"), 140 x 100, the pixmap
// fitted into 132 x 92 as its icon; without a pixmap it stays empty. The
// caller connects its click to preview_pixmap.
QPushButton *thumb_button(const QPixmap &pixmap, QWidget *parent = nullptr);

// The purchase form's photos that wait for the purchase to be submitted: an
// add tile, then one row per photo with thumbnail, name, and rotate (only for
// rotatable copies), reveal and remove buttons.
class PendingPhotoStrip : public QWidget {
    Q_OBJECT

public:
    explicit PendingPhotoStrip(QWidget *parent = nullptr);

    // In the order they were added; the same path may appear twice.
    QStringList paths() const;
    // A non-empty label is shown instead of the file name. Rotatable only for
    // the program's own inbox copies: a photo chosen from disk is never
    // modified.
    void add_path(const QString &path, const QString &label = QString(), bool rotatable = false);
    // Replaces every photo, without labels and none rotatable.
    void set_paths(const QStringList &paths);
    void clear();

    QPushButton *add_tile() const { return _add_tile; }

private:
    struct Photo {
        QString path;
        QString label;
        bool rotatable = false;
    };

    void _choose_file();
    void _rotate(int index);
    void _remove(int index);
    void _rebuild();
    QWidget *_build_row(int index);

    QList<Photo> _photos;
    QPushButton *_add_tile;
    QWidget *_rows;
    QVBoxLayout *_rows_layout;
    QList<QWidget *> _row_widgets;
};

// The read-only dialog of a ledger row's photos (thumbnail, caption or file
// name, reveal). Returns false without opening anything when the row has no
// photos, true once the shown dialog is closed.
bool show_transaction_photos(QWidget *parent, Repositories &repos, qint64 transaction_id);

}  // namespace tolvane
