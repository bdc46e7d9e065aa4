#include "services/attachments.h"

#include "config.h"
#include "logging_setup.h"
#include "models/errors.h"
#include "services/text_rules.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTransform>
#include <QUuid>

#include <cstdlib>

Q_LOGGING_CATEGORY(lcAttachments, "services.attachments")

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Attachments)
};
}  // namespace

namespace {

constexpr double BYTES_PER_MIB = 1'048'576.0;

// Qt refuses to allocate images above 128 MB by default, which a 48-megapixel
// photo already exceeds. The reader's limit is set per reader to what our own
// pixel cap needs at 8 bytes a pixel (16-bit formats), so the pixel cap is the
// one rule that decides.
constexpr int READER_ALLOCATION_LIMIT_MB = static_cast<int>((MAX_SOURCE_PIXELS * 8 + (1 << 20) - 1) / (1 << 20));

RuntimeError file_error(const QString &path, const QString &reason)
{
    return RuntimeError(QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
}

void check_pixel_count(QSize size)
{
    if (!size.isValid() || qint64(size.width()) * size.height() <= MAX_SOURCE_PIXELS)
        return;
    const QString text = Tr::tr("照片像素過多（{width} × {height}），無法處理");
    throw ValidationError(
        fill_named(text, {{u"width", QString::number(size.width())}, {u"height", QString::number(size.height())}}));
}

// The source's bytes, at most MAX_SOURCE_BYTES of them: a file is measured
// before it is read and read no further than one byte past the cap.
QByteArray source_bytes(const PhotoSource &source)
{
    if (const auto *bytes = std::get_if<QByteArray>(&source)) {
        check_source_size(bytes->size());
        return *bytes;
    }
    const QString &path = std::get<QString>(source);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw file_error(path, file.errorString());
    check_source_size(file.size());
    QByteArray bytes = file.read(MAX_SOURCE_BYTES + 1);
    if (file.error() != QFileDevice::NoError)
        throw file_error(path, file.errorString());
    if (bytes.size() > MAX_SOURCE_BYTES)  // the file grew after it was measured
        check_source_size(qMax<qint64>(file.size(), bytes.size()));
    return bytes;
}

// Decodes without applying the orientation, which the caller applies after
// shrinking (cheaper on large photos, and the same pixels).
QImage decode(QImageReader &reader, QImageIOHandler::Transformations &orientation)
{
    reader.setAutoTransform(false);
    reader.setAllocationLimit(READER_ALLOCATION_LIMIT_MB);
    check_pixel_count(reader.size());
    QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::FileNotFoundError || reader.error() == QImageReader::DeviceError)
            throw file_error(reader.fileName(), reader.errorString());
        throw ValidationError(reader.errorString());
    }
    check_pixel_count(image.size());
    orientation = reader.transformation();
    return image;
}

// Qt's own order for an EXIF orientation: mirror or flip, then a quarter turn.
QImage oriented(QImage image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone)
        return image;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = std::move(image).mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
        orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// Three colour channels: an alpha channel is dropped (not blended), palette
// and grey images are expanded. Done before shrinking, so that fully
// transparent pixels keep their colour as they do unshrunk.
QImage as_rgb(QImage image)
{
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

// The stored file carries no colour profile, so its pixels must be sRGB.
QImage in_srgb(QImage image)
{
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// Baseline JPEG with optimised tables. Only the pixels go in: Qt would write
// the source's text keys (its JPEG comment) and colour profile along, and
// adds no EXIF of its own. QSaveFile keeps a half-written file from ever
// standing under the final name.
void write_jpeg(const QImage &image, const QString &path)
{
    const QImage pixels_only(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw file_error(path, file.errorString());
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(JPEG_QUALITY);
    writer.setOptimizedWrite(true);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(pixels_only)) {
        file.cancelWriting();
        throw file_error(path, writer.errorString());
    }
    if (!file.commit())
        throw file_error(path, file.errorString());
}

// mkpath that tolerates the folder appearing from another upload thread
// between its own check and its mkdir.
void ensure_folder(const QString &folder)
{
    if (QDir().mkpath(folder) || QFileInfo(folder).isDir())
        return;
    throw file_error(folder, Tr::tr("無法建立資料夾"));
}

QString ingest(const QString &owner_folder, const PhotoSource &source)
{
    QByteArray bytes = source_bytes(source);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImageIOHandler::Transformations orientation;
    QImage image = as_rgb(decode(reader, orientation));

    const bool quarter_turn = orientation.testFlag(QImageIOHandler::TransformationRotate90);
    const QSize upright = quarter_turn ? image.size().transposed() : image.size();
    const QSize target = stored_image_size(upright);
    if (target != upright) {
        const QSize raw_target = quarter_turn ? target.transposed() : target;
        image = image.scaled(raw_target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image = oriented(in_srgb(std::move(image)), orientation);
    bytes.clear();

    const QString relative
        = owner_folder + u'/' + QUuid::createUuid().toString(QUuid::Id128).toLower() + QStringLiteral(".jpg");
    const QString absolute = QDir(config::attachments_dir()).filePath(relative);
    ensure_folder(QFileInfo(absolute).path());
    write_jpeg(image, absolute);
    return relative;
}

bool names_store_file(const QString &file_path)
{
    if (file_path.isEmpty() || QDir::isAbsolutePath(file_path) || file_path.startsWith(u'/')
        || file_path.startsWith(u'\\'))
        return false;
#ifdef Q_OS_WIN
    if (file_path.contains(u':'))  // drive-relative "C:name"
        return false;
#endif
    QString separated = file_path;
    separated.replace(u'\\', u'/');
    return !separated.split(u'/').contains(QStringLiteral(".."));
}

bool is_link(const QFileInfo &info)
{
#ifdef Q_OS_WIN
    if (info.isJunction())
        return true;
#endif
    return info.isSymLink();
}

// Removes one entry directly inside the photo folder; a link goes itself,
// whatever it points at.
void remove_entry(const QFileInfo &info)
{
    const QString path = info.filePath();
    if (is_link(info)) {
        QFile link(path);
        if (link.remove())
            return;
#ifdef Q_OS_WIN
        if (QDir().rmdir(path))  // a directory link
            return;
#endif
        throw file_error(path, link.errorString());
    }
    if (info.isDir()) {
        if (!QDir(path).removeRecursively())
            throw file_error(path, Tr::tr("資料夾內有檔案無法刪除"));
        return;
    }
    QFile file(path);
    if (!file.remove())
        throw file_error(path, file.errorString());
}

}  // namespace

void check_source_size(qint64 size)
{
    if (size <= MAX_SOURCE_BYTES)
        return;
    // Not translated: this one text is shared with the phone inbox as is.
    throw ValidationError(QStringLiteral("照片檔過大（") + QString::number(size / BYTES_PER_MIB, 'f', 1)
        + QStringLiteral("MB），上限 ") + QString::number(MAX_SOURCE_BYTES / (1 << 20)) + QStringLiteral("MB"));
}

QSize stored_image_size(QSize size)
{
    const qint64 width = size.width();
    const qint64 height = size.height();
    constexpr qint64 edge = MAX_IMAGE_EDGE;
    if (width <= edge && height <= edge)
        return size;
    if (width > height) {
        // Of the two neighbours of the exact height, the one whose width/height
        // ratio (edge / n) lies closer to the source's; the lower one on a tie.
        const qint64 lower = height * edge / width;
        if (lower == 0)
            return QSize(edge, 1);
        const qint64 upper = (height * edge % width == 0) ? lower : lower + 1;
        const qint64 lower_error = std::llabs(width * lower - edge * height) * upper;
        const qint64 upper_error = std::llabs(width * upper - edge * height) * lower;
        return QSize(edge, upper_error < lower_error ? upper : lower);
    }
    // Portrait or square: the ratio n / edge is linear in n, so the nearest
    // whole width, the lower one on a tie.
    const qint64 exact_times_height = width * edge;
    qint64 narrow = exact_times_height / height;
    if (2 * (exact_times_height % height) > height)
        ++narrow;
    return QSize(static_cast<int>(qMax<qint64>(narrow, 1)), edge);
}

QString save_attachment_file(qint64 work_order_id, const PhotoSource &source)
{
    return ingest(QString::number(work_order_id), source);
}

QString save_transaction_attachment_file(qint64 transaction_id, const PhotoSource &source)
{
    return ingest(QStringLiteral("txn/") + QString::number(transaction_id), source);
}

QString save_item_attachment_file(qint64 item_id, const PhotoSource &source)
{
    return ingest(QStringLiteral("item/") + QString::number(item_id), source);
}

void rotate_image_file(const QString &path, int degrees)
{
    QImage image;
    {
        // The reader holds the file open; it must let go before the file is replaced.
        QImageReader reader(path);
        QImageIOHandler::Transformations orientation;
        image = oriented(in_srgb(as_rgb(decode(reader, orientation))), orientation);
    }
    // Corners a turn off the quarter grid uncovers end up black.
    image = image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    write_jpeg(as_rgb(std::move(image)), path);
}

QString attachment_abs_path(const QString &file_path)
{
    if (!names_store_file(file_path))
        return QString();
    return QDir(config::attachments_dir()).filePath(file_path);
}

void delete_attachment_file(const QString &file_path)
{
    const QString path = attachment_abs_path(file_path);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.remove())
        return;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        throw file_error(path, file.errorString());
}

int clear_all_attachment_files()
{
    const QDir folder(config::attachments_dir());
    if (!folder.exists())
        return 0;
    int removed = 0;
    const QFileInfoList entries
        = folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        try {
            remove_entry(entry);
            ++removed;
        } catch (const std::exception &error) {
            log_exception(lcAttachments(), QStringLiteral("清除照片附件檔失敗：%1").arg(entry.filePath()), error);
        }
    }
    return removed;
}

}  // namespace tolvane
