#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <variant>

namespace tolvane {

// The photo file store under config::attachments_dir(): every incoming photo
// is shrunk, turned upright and re-encoded as a JPEG without EXIF in its
// owner's folder ("7/", "txn/7/", "item/7/"). It knows nothing of the
// database: callers store the file first, then the row. The three ingest
// functions are safe on any thread; the rest belong to the GUI thread.

inline constexpr qint64 MAX_SOURCE_BYTES = 10'485'760;
inline constexpr int MAX_IMAGE_EDGE = 2048;
inline constexpr int JPEG_QUALITY = 80;
// Largest decoded image taken in: room for 108-megapixel phone cameras, while a
// small file that claims a gigantic canvas is refused before it is decoded.
inline constexpr qint64 MAX_SOURCE_PIXELS = 120'000'000;

// A photo on its way in: the path of a file, or the bytes of one (phone uploads).
using PhotoSource = std::variant<QString, QByteArray>;

// Each returns the stored file's path relative to the photo folder, "/"
// separated. Throws ValidationError for a source over MAX_SOURCE_BYTES or one
// that does not decode as an image, RuntimeError for a file that cannot be
// read or written; nothing is left behind on failure.
QString save_attachment_file(qint64 work_order_id, const PhotoSource &source);
QString save_transaction_attachment_file(qint64 transaction_id, const PhotoSource &source);
QString save_item_attachment_file(qint64 item_id, const PhotoSource &source);

// Throws the store's (untranslated) size refusal when size is over MAX_SOURCE_BYTES.
void check_source_size(qint64 size);

// Turns the image file at path clockwise, upright first (EXIF orientation), and
// writes it back over itself as a JPEG without EXIF. Throws on any failure;
// the file is then unchanged.
void rotate_image_file(const QString &path, int degrees = 90);

// The file of a stored relative path, or an empty QString when the path is
// absolute or holds a ".." part: such a path names no file of the store.
QString attachment_abs_path(const QString &file_path);

// Removes the file of a stored relative path; a missing file (or an unsafe
// path) is no error, any other failure throws RuntimeError.
void delete_attachment_file(const QString &file_path);

// Removes every entry inside the photo folder (a symbolic link is removed, not
// followed) and returns how many went; the folder itself stays. An entry that
// cannot be removed is logged and skipped.
int clear_all_attachment_files();

// The size an image of size is stored at: the long side at most MAX_IMAGE_EDGE,
// the short side the whole number that keeps the aspect ratio closest.
QSize stored_image_size(QSize size);

}  // namespace tolvane
