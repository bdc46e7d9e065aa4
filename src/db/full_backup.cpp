#include "db/full_backup.h"

#include "db/backup.h"
#include "file_ops.h"
#include "models/errors.h"
#include "services/json_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <zip.h>

namespace tolvane {

Q_LOGGING_CATEGORY(lcFullBackup, "services.full_backup")

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(FullBackup)
};

constexpr char DB_MEMBER[] = "inventory.db";
constexpr char SETTINGS_MEMBER[] = "settings.json";
constexpr QLatin1StringView PHOTO_PREFIX {"attachments/"};
// Members are streamed by this much; settings.json may not be larger.
constexpr qint64 BLOCK = 1 << 20;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Qt::CaseSensitivity path_case()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// The absolute, cleaned form of a path whose file may not exist yet, its
// folder resolved through links when it exists.
QString normalized(const QString &path)
{
    const QFileInfo info(path);
    QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        folder = info.absolutePath();
    return QDir::cleanPath(folder + '/' + info.fileName());
}

bool same_path(const QString &a, const QString &b)
{
    return normalized(a).compare(normalized(b), path_case()) == 0;
}

QString zip_error_text(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

zip_source_t *file_source(const QString &path, zip_error_t *error)
{
#ifdef Q_OS_WIN
    return zip_source_win32w_create(reinterpret_cast<const wchar_t *>(path.utf16()), 0, -1, error);
#else
    return zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, error);
#endif
}

// An open archive, discarded (nothing written) unless closed on purpose.
class Archive {
public:
    Archive(const QString &path, int flags)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = file_source(path, &error);
        if (source) {
            _zip = zip_open_from_source(source, flags, &error);
            if (!_zip)
                zip_source_free(source);
        }
        if (!_zip)
            _error = zip_error_text(&error);
        zip_error_fini(&error);
    }
    ~Archive()
    {
        if (_zip)
            zip_discard(_zip);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    zip_t *get() const { return _zip; }
    const QString &open_error() const { return _error; }
    QString error() const { return QString::fromUtf8(zip_strerror(_zip)); }

    bool close()
    {
        if (zip_close(_zip) != 0)
            return false;
        _zip = nullptr;
        return true;
    }

private:
    zip_t *_zip = nullptr;
    QString _error;
};

QString invalid_archive_text()
{
    return Tr::tr("選取的檔案不是有效的完整備份");
}

// Photo paths below the folder, relative with forward slashes, ordered
// folder by folder ("a/x.jpg" before "a.b/y.jpg"). Links are not followed
// and count as no photo; `skip` (the archive being written) is left out.
void walk_photos(const QDir &root, const QString &relative, const QString &skip, QStringList &found)
{
    const QString skip_name = QFileInfo(skip).fileName();
    const QDir folder(relative.isEmpty() ? root.path() : root.filePath(relative));
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString name = relative.isEmpty() ? entry.fileName() : relative + '/' + entry.fileName();
        if (entry.isDir())
            walk_photos(root, name, skip, found);
        else if (entry.isFile()
            && !(entry.fileName().compare(skip_name, path_case()) == 0 && same_path(entry.filePath(), skip)))
            found << name;
    }
}

bool photo_order(const QString &a, const QString &b)
{
    const QStringList left = a.split('/');
    const QStringList right = b.split('/');
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int order = left[i].compare(right[i], path_case());
        if (order != 0)
            return order < 0;
    }
    return left.size() < right.size();
}

void add_member(Archive &archive, const char *name, zip_source_t *source, const QString &zip_path)
{
    if (!source)
        throw RuntimeError(Tr::tr("無法寫入完整備份 %1：%2").arg(native(zip_path), archive.error()));
    const zip_int64_t index = zip_file_add(archive.get(), name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        throw RuntimeError(Tr::tr("無法寫入完整備份 %1：%2").arg(native(zip_path), archive.error()));
    }
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        throw RuntimeError(Tr::tr("無法寫入完整備份 %1：%2").arg(native(zip_path), archive.error()));
}

zip_source_t *member_file_source(Archive &archive, const QString &path)
{
#ifdef Q_OS_WIN
    return zip_source_win32w(archive.get(), reinterpret_cast<const wchar_t *>(path.utf16()), 0, -1);
#else
    return zip_source_file(archive.get(), QFile::encodeName(path).constData(), 0, -1);
#endif
}

void report_progress(zip_t *, double fraction, void *state)
{
    const auto *progress = static_cast<const FullBackupProgress *>(state);
    try {
        (*progress)(fraction);
    } catch (...) {
        // A progress display must never break the archive being written.
    }
}

int ask_cancelled(zip_t *, void *state)
{
    const auto *cancelled = static_cast<const std::function<bool()> *>(state);
    try {
        return (*cancelled)() ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Tells progress how many of the members' bytes are through.
class ProgressMeter {
public:
    ProgressMeter(const FullBackupProgress &progress, qint64 total)
        : _progress(progress)
        , _total(std::max<qint64>(total, 1))
    {
    }
    void add(qint64 bytes)
    {
        _done += bytes;
        if (_progress)
            _progress(std::min(1.0, double(_done) / double(_total)));
    }

private:
    const FullBackupProgress &_progress;
    qint64 _total;
    qint64 _done = 0;
};

struct MemberError {
    QString text;
};

// Streams one member into `dest` by blocks (without one, only reads it
// through); a damaged member (bad data, CRC) raises MemberError, a failed
// write RuntimeError. At most `limit` bytes when given; more raise
// MemberError too.
void extract_member(
    zip_t *zip, zip_uint64_t index, QIODevice *dest, const QString &dest_name, ProgressMeter *meter, qint64 limit = -1)
{
    zip_file_t *member = zip_fopen_index(zip, index, 0);
    if (!member)
        throw MemberError {QString::fromUtf8(zip_strerror(zip))};
    struct Closer {
        zip_file_t *file;
        ~Closer() { zip_fclose(file); }
    } closer {member};
    QByteArray block(BLOCK, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(member, block.data(), zip_uint64_t(block.size()));
        if (got < 0)
            throw MemberError {QString::fromUtf8(zip_file_strerror(member))};
        if (got == 0)
            break;
        total += got;
        if (limit >= 0 && total > limit)
            throw MemberError {QStringLiteral("larger than %1 bytes").arg(limit)};
        if (dest && dest->write(block.constData(), got) != got)
            throw RuntimeError(Tr::tr("無法寫入檔案 %1：%2").arg(native(dest_name), dest->errorString()));
        if (meter)
            meter->add(got);
    }
}

void extract_to_file(zip_t *zip, zip_uint64_t index, const QString &path, ProgressMeter *meter)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw RuntimeError(Tr::tr("無法寫入檔案 %1：%2").arg(native(path), file.errorString()));
    try {
        extract_member(zip, index, &file, path, meter);
        if (!file.flush())
            throw RuntimeError(Tr::tr("無法寫入檔案 %1：%2").arg(native(path), file.errorString()));
    } catch (...) {
        // Half a photo is no photo.
        file.close();
        file.remove();
        throw;
    }
}

// The archive's database, extracted and checked. Empty when the archive is
// not a readable zip, has no inventory.db or a damaged one.
std::unique_ptr<BackupCandidate> checked_database(Archive &archive, const QTemporaryDir &work,
    const QString &schema_path, ProgressMeter *meter, const FullBackupProgress &check_progress)
{
    if (!archive.get())
        return {};
    const zip_int64_t index = zip_name_locate(archive.get(), DB_MEMBER, 0);
    if (index < 0)
        return {};
    const QString extracted = work.filePath(QString::fromLatin1(DB_MEMBER));
    try {
        extract_to_file(archive.get(), zip_uint64_t(index), extracted, meter);
    } catch (const MemberError &) {
        return {};
    }
    auto candidate
        = std::make_unique<BackupCandidate>(extracted, schema_path, BackupCandidate::Source::Take, check_progress);
    if (!candidate->is_valid())
        return {};
    return candidate;
}

// Every member but `skip` reads through with its checksum right: a restore
// must not find a damaged photo once it has begun.
bool members_read_through(zip_t *zip, zip_int64_t skip, ProgressMeter &meter)
{
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (i == skip)
            continue;
        try {
            extract_member(zip, zip_uint64_t(i), nullptr, QString(), &meter);
        } catch (const MemberError &error) {
            qCWarning(lcFullBackup).noquote()
                << QStringLiteral("完整備份的成員 %1 無法讀取：%2")
                       .arg(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)), error.text);
            return false;
        }
    }
    return true;
}

qint64 member_bytes(zip_t *zip, bool photos_only)
{
    qint64 total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            continue;
        if (!photos_only || ((stat.valid & ZIP_STAT_NAME) && QString::fromUtf8(stat.name).startsWith(PHOTO_PREFIX)))
            total += qint64(stat.size);
    }
    return total;
}

QTemporaryDir &valid_temporary(QTemporaryDir &dir)
{
    if (!dir.isValid())
        throw RuntimeError(Tr::tr("無法建立暫存資料夾：%1").arg(dir.errorString()));
    return dir;
}

// The path a photo member names below the photo folder, relative, with
// forward slashes, or nothing when its name would leave the folder: a ".."
// step, an absolute or rooted name, a drive letter, or nothing left at all.
// Both slashes separate.
std::optional<QString> photo_relative(const QString &member_name)
{
    if (!member_name.startsWith(PHOTO_PREFIX) || member_name.endsWith('/'))
        return std::nullopt;
    const QString rest = member_name.mid(PHOTO_PREFIX.size());
    if (rest.isEmpty() || rest.startsWith('/') || rest.startsWith('\\') || QDir::isAbsolutePath(rest))
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QStringList parts = rest.split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty() || drive.match(parts.first()).hasMatch() || parts.contains(QStringLiteral("..")))
        return std::nullopt;
#ifdef Q_OS_WIN
    // Windows drops trailing dots and blanks from a name and reads a colon as
    // a stream: such a name would not land where its text says.
    for (const QString &part : parts) {
        if (part.contains(':') || ((part.endsWith('.') || part.endsWith(' ')) && part != QStringLiteral(".")))
            return std::nullopt;
    }
#endif
    const QString relative = QDir::cleanPath(parts.join('/'));
    if (relative.isEmpty() || relative == QStringLiteral(".") || relative.startsWith(QStringLiteral("../")))
        return std::nullopt;
    return relative;
}

// Longest file name and path the file system takes, in encoded bytes
// (the path limit counts the closing zero).
constexpr qsizetype NAME_MAX_BYTES = 255;
constexpr qsizetype PATH_MAX_BYTES = 4095;

// Whether a photo can be written at `relative` below root, given what the
// members before it wrote: no name too long, no path too long, no file where
// a folder has to be, no folder where the file has to be.
bool can_write_photo(const QString &root, const QString &relative)
{
    const QString target = root + '/' + relative;
    if (QFile::encodeName(target).size() > PATH_MAX_BYTES)
        return false;
    const QStringList parts = relative.split('/');
    QString walked = root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (QFile::encodeName(parts[i]).size() > NAME_MAX_BYTES)
            return false;
        walked += '/' + parts[i];
        const QFileInfo info(walked);
        const bool last = i + 1 == parts.size();
        if (!last && info.exists() && (!info.isDir() || info.isSymLink()))
            return false;
        if (last && info.isDir())
            return false;
    }
    return true;
}

bool is_inside(const QString &path, const QString &folder)
{
    return normalized(path).startsWith(normalized(folder) + '/', path_case());
}

// A photo folder being replaced as a whole: the archive's photos are written
// into `staged` beside it, and once the database copy went in, the folder
// moves to `replaced` and `staged` takes its place. A marker in the data
// folder names them, so the next start finishes (or undoes) what a kill cut
// short; `token`, the live file's application id while the swap is due,
// tells it whether the new database is in.
struct PhotoSwap {
    QString folder;  // the data folder
    QString photos;  // the photo folder's name in it
    QString staged;
    QString replaced;
    qint32 token = 0;
    qint32 application_id = 0;  // what the restored database carries otherwise
    QString kept;  // the archive being read, when it lies below the photo folder

    QString path(const QString &name) const { return QDir(folder).filePath(name); }
    QString marker() const { return path(photos + QStringLiteral(".swap.json")); }
};

constexpr QLatin1StringView STAGED_INFIX {".restoring-"};
constexpr QLatin1StringView REPLACED_INFIX {".replaced-"};

PhotoSwap swap_for(const QString &attachments_dir)
{
    const QFileInfo photos(QDir::cleanPath(QDir(attachments_dir).absolutePath()));
    PhotoSwap swap;
    swap.folder = photos.absolutePath();
    swap.photos = photos.fileName();
    return swap;
}

void write_marker(const PhotoSwap &swap)
{
    nlohmann::ordered_json object = {
        {"staged", swap.staged.toStdString()},
        {"replaced", swap.replaced.toStdString()},
        {"token", swap.token},
        {"application_id", swap.application_id},
        {"kept", swap.kept.toStdString()},
    };
    const std::string text = json_text(object);
    QSaveFile file(swap.marker());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit())
        throw RuntimeError(Tr::tr("無法寫入檔案 %1：%2").arg(native(swap.marker()), file.errorString()));
}

// The swap the marker describes; nothing when there is none. A marker that
// names anything but the folders a swap makes counts as none.
std::optional<PhotoSwap> read_marker(const QString &attachments_dir)
{
    PhotoSwap swap = swap_for(attachments_dir);
    QFile file(swap.marker());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const auto parsed = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    const auto own_folder = [&](const QString &name, QLatin1StringView infix) {
        return name.startsWith(swap.photos + infix) && !name.contains('/') && !name.contains('\\');
    };
    try {
        swap.staged = QString::fromStdString(parsed.at("staged").get<std::string>());
        swap.replaced = QString::fromStdString(parsed.at("replaced").get<std::string>());
        swap.token = parsed.at("token").get<qint32>();
        swap.application_id = parsed.at("application_id").get<qint32>();
        swap.kept = QString::fromStdString(parsed.at("kept").get<std::string>());
    } catch (const std::exception &) {
        swap.staged.clear();
    }
    const bool kept_inside = swap.kept.isEmpty() || photo_relative(PHOTO_PREFIX + swap.kept) == swap.kept;
    if (!own_folder(swap.staged, STAGED_INFIX) || !own_folder(swap.replaced, REPLACED_INFIX) || !kept_inside) {
        qCWarning(lcFullBackup).noquote()
            << QStringLiteral("照片資料夾交換標記無法使用，已刪除：%1").arg(native(swap.marker()));
        file.close();
        file.remove();
        return std::nullopt;
    }
    return swap;
}

void rename_folder(const QString &from, const QString &to)
{
    const std::error_code error = rename_replacing(from, to);
    if (error)
        throw RuntimeError(Tr::tr("無法搬移資料夾 %1：%2").arg(native(from), QString::fromLocal8Bit(error.message())));
}

void remove_folder(const QString &path)
{
    if (QFileInfo::exists(path) && !QDir(path).removeRecursively())
        qCWarning(lcFullBackup).noquote() << QStringLiteral("無法刪除資料夾 %1").arg(native(path));
}

// Brings the photo folder in line with the database: the staged photos when
// the new database is in, else the folder as it was. Each step can be cut
// short and run again.
void finish_swap(SQLite::Database &db, const PhotoSwap &swap)
{
    const QString photos = swap.path(swap.photos);
    const QString staged = swap.path(swap.staged);
    const QString replaced = swap.path(swap.replaced);
    const bool database_in = db.execAndGet("PRAGMA application_id").getInt() == swap.token;
    if (QFileInfo(staged).isDir()) {
        if (!database_in) {
            remove_folder(staged);
            QFile::remove(swap.marker());
            return;
        }
        if (QFileInfo::exists(photos))
            rename_folder(photos, replaced);
        rename_folder(staged, photos);
    }
    if (database_in)
        db.exec("PRAGMA application_id = " + std::to_string(swap.application_id));
    bool keep_replaced = false;
    if (!swap.kept.isEmpty() && QFileInfo::exists(QDir(replaced).filePath(swap.kept))) {
        const QString to = QDir(photos).filePath(swap.kept);
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::rename(QDir(replaced).filePath(swap.kept), to)) {
            keep_replaced = true;
            qCWarning(lcFullBackup).noquote()
                << QStringLiteral("還原用的完整備份留在 %1").arg(native(QDir(replaced).filePath(swap.kept)));
        }
    }
    if (!keep_replaced)
        remove_folder(replaced);
    QFile::remove(swap.marker());
}

// Writes every photo member into a new folder beside the photo folder and
// returns its name. Members that would land outside it or cannot be written
// are skipped; a damaged member raises ValidationError, a failed write
// RuntimeError, and the staged folder goes again.
QString stage_photos(zip_t *zip, const PhotoSwap &swap, ProgressMeter &meter)
{
    QString name;
    QString root;
    for (int attempt = 0; root.isEmpty(); ++attempt) {
        name = swap.photos + STAGED_INFIX
            + QString::number(QRandomGenerator::global()->generate() | 0x10000000u, 36).right(6);
        const QString candidate = swap.path(name);
        if (!QFileInfo::exists(candidate) && QDir().mkdir(candidate))
            root = candidate;
        else if (attempt > 20)
            throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(native(candidate)));
    }
    try {
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *raw = zip_get_name(zip, zip_uint64_t(i), 0);
            if (!raw)
                continue;
            const QString member = QString::fromUtf8(raw);
            const std::optional<QString> relative = photo_relative(member);
            if (!relative) {
                if (member.startsWith(PHOTO_PREFIX) && !member.endsWith('/'))
                    qCWarning(lcFullBackup).noquote() << QStringLiteral("略過照片資料夾外的成員：%1").arg(member);
                continue;
            }
            // The archive being read stays whatever it holds.
            if (!swap.kept.isEmpty() && relative->compare(swap.kept, path_case()) == 0)
                continue;
            if (!can_write_photo(root, *relative)) {
                qCWarning(lcFullBackup).noquote() << QStringLiteral("略過無法寫入的成員：%1").arg(member.left(300));
                continue;
            }
            const QString target = root + '/' + *relative;
            const QString folder = QFileInfo(target).absolutePath();
            if (!QDir().mkpath(folder))
                throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(native(folder)));
            try {
                extract_to_file(zip, zip_uint64_t(i), target, &meter);
            } catch (const MemberError &) {
                throw ValidationError(invalid_archive_text());
            }
        }
    } catch (...) {
        remove_folder(root);
        throw;
    }
    return name;
}

// Removes staged and replaced folders no marker names: what a kill left
// while the photos were still being staged.
void remove_orphan_folders(const PhotoSwap &swap, const std::optional<PhotoSwap> &pending)
{
    const QStringList names = QDir(swap.folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        const bool ours = name.startsWith(swap.photos + STAGED_INFIX) || name.startsWith(swap.photos + REPLACED_INFIX);
        if (ours && !(pending && (name == pending->staged || name == pending->replaced)))
            remove_folder(swap.path(name));
    }
}

// JSON text as UTF-8: a byte-order mark, or else the pattern of zero bytes
// in the first four, tells UTF-16 and UTF-32 apart (JSON starts with ASCII).
std::optional<QByteArray> as_utf8(const QByteArray &bytes)
{
    using Enc = QStringConverter::Encoding;
    const auto at = [&](qsizetype i) {
        return i < bytes.size() ? uchar(bytes[i]) : 0x100;
    };
    std::optional<Enc> encoding;
    qsizetype skip = 0;
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        encoding = Enc::Utf32BE;
        skip = 4;
    } else if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))) {
        encoding = Enc::Utf32LE;
        skip = 4;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = Enc::Utf16BE;
        skip = 2;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = Enc::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        return bytes.mid(3);
    } else if (bytes.size() >= 4) {
        if (at(0) == 0)
            encoding = at(1) != 0 ? Enc::Utf16BE : Enc::Utf32BE;
        else if (at(1) == 0)
            encoding = (at(2) != 0 || at(3) != 0) ? Enc::Utf16LE : Enc::Utf32LE;
    } else if (bytes.size() == 2) {
        if (at(0) == 0)
            encoding = Enc::Utf16BE;
        else if (at(1) == 0)
            encoding = Enc::Utf16LE;
    }
    if (!encoding)
        return bytes;
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder(QByteArrayView(bytes).sliced(skip));
    if (decoder.hasError())
        return std::nullopt;
    return text.toUtf8();
}

FullBackupSettings settings_from(const QByteArray &bytes)
{
    const std::optional<QByteArray> utf8 = as_utf8(bytes);
    if (!utf8)
        throw std::runtime_error("not valid UTF-16 or UTF-32 text");
    const auto parsed = nlohmann::ordered_json::parse(utf8->constData(), utf8->constData() + utf8->size());
    FullBackupSettings settings;
    if (!parsed.is_object())
        return settings;
    for (const auto &[key, value] : parsed.items()) {
        if (value.is_null())
            continue;
        settings.emplace_back(QString::fromStdString(key),
            QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump()));
    }
    return settings;
}

FullBackupSettings read_settings(zip_t *zip)
{
    const zip_int64_t index = zip_name_locate(zip, SETTINGS_MEMBER, 0);
    if (index < 0)
        return {};
    try {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            extract_member(zip, zip_uint64_t(index), &buffer, QString::fromLatin1(SETTINGS_MEMBER), nullptr, BLOCK);
        }
        return settings_from(bytes);
    } catch (const MemberError &error) {
        qCWarning(lcFullBackup).noquote()
            << QStringLiteral("完整備份的 settings.json 解析失敗，設定未還原：%1").arg(error.text);
    } catch (const std::exception &error) {
        qCWarning(lcFullBackup).noquote()
            << QStringLiteral("完整備份的 settings.json 解析失敗，設定未還原：%1").arg(QString::fromUtf8(error.what()));
    }
    return {};
}

}  // namespace

QString full_backup_file_name(const QDate &date)
{
    return QStringLiteral("tolvane-full-backup-") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}

QString create_full_backup(const QString &zip_path, const QString &db_path, const QString &attachments_dir,
    const FullBackupSettings &settings, const FullBackupProgress &progress, const std::function<bool()> &cancelled)
{
    // Writing the archive over the live file or its journal would destroy
    // the data it is meant to save.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        if (same_path(zip_path, db_path + QLatin1StringView(suffix)))
            throw ValidationError(Tr::tr("完整備份不能存成使用中的資料庫檔案"));
    }
    const QString folder = QFileInfo(zip_path).absolutePath();
    if (!QDir().mkpath(folder))
        throw RuntimeError(Tr::tr("無法建立資料夾 %1").arg(native(folder)));

    QTemporaryDir work {export_work_template()};
    valid_temporary(work);
    const QString snapshot = backup_database(db_path, work.filePath(QString::fromLatin1(DB_MEMBER)));
    const auto stop_if_cancelled = [&] {
        if (cancelled && cancelled())
            throw RuntimeError(Tr::tr("已取消匯出完整備份"));
    };
    stop_if_cancelled();

    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto &[key, value] : settings)
        object[key.toStdString()] = value.toStdString();
    const std::string settings_text = json_text(object);

    QStringList photos;
    if (QFileInfo(attachments_dir).isDir())
        walk_photos(QDir(attachments_dir), QString(), zip_path, photos);
    std::sort(photos.begin(), photos.end(), photo_order);

    // libzip writes a temporary file beside zip_path and renames it at the
    // close, so a failure anywhere leaves no half archive (and an older file
    // of that name as it was).
    Archive archive(zip_path, ZIP_CREATE | ZIP_TRUNCATE);
    if (!archive.get())
        throw RuntimeError(Tr::tr("無法寫入完整備份 %1：%2").arg(native(zip_path), archive.open_error()));
    add_member(archive, DB_MEMBER, member_file_source(archive, snapshot), zip_path);
    add_member(archive, SETTINGS_MEMBER,
        zip_source_buffer(archive.get(), settings_text.data(), settings_text.size(), 0), zip_path);
    const QDir photo_dir(attachments_dir);
    for (const QString &photo : photos) {
        const QByteArray name = (PHOTO_PREFIX + photo).toUtf8();
        add_member(archive, name.constData(), member_file_source(archive, photo_dir.filePath(photo)), zip_path);
    }
    if (progress)
        zip_register_progress_callback_with_state(
            archive.get(), 0.001, report_progress, nullptr, const_cast<FullBackupProgress *>(&progress));
    if (cancelled)
        zip_register_cancel_callback_with_state(
            archive.get(), ask_cancelled, nullptr, const_cast<std::function<bool()> *>(&cancelled));
    if (!archive.close()) {
        stop_if_cancelled();
        throw RuntimeError(Tr::tr("無法寫入完整備份 %1：%2").arg(native(zip_path), archive.error()));
    }
    return zip_path;
}

struct FullBackupCandidate::State {
    explicit State(const QString &path)
        : zip_path(path)
        , archive(path, ZIP_RDONLY | ZIP_CHECKCONS)
    {
    }
    QString zip_path;
    QTemporaryDir work {restore_work_template()};
    Archive archive;
    std::unique_ptr<BackupCandidate> database;
};

FullBackupCandidate::FullBackupCandidate(
    const QString &zip_path, const QString &schema_path, const FullBackupProgress &progress)
    : _state(std::make_unique<State>(zip_path))
{
    valid_temporary(_state->work);
    zip_t *zip = _state->archive.get();
    // Three steps: extracting the database, checking it (weighed as its
    // size again) and reading every other member through.
    const qint64 all = zip ? member_bytes(zip, false) : 0;
    zip_stat_t stat;
    const qint64 database
        = zip && zip_stat(zip, DB_MEMBER, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    const double total = double(std::max<qint64>(all + database, 1));
    const auto step = [&](qint64 before, qint64 weight) -> FullBackupProgress {
        if (!progress)
            return {};
        return [&progress, before, weight, total](double fraction) {
            progress(std::min(1.0, (double(before) + fraction * double(weight)) / total));
        };
    };
    const FullBackupProgress extracting = step(0, database);
    const FullBackupProgress checking = step(database, database);
    const FullBackupProgress reading = step(2 * database, all - database);
    ProgressMeter extract_meter(extracting, database);
    _state->database = checked_database(_state->archive, _state->work, schema_path, &extract_meter, checking);
    if (!_state->database)
        return;
    ProgressMeter read_meter(reading, all - database);
    if (!members_read_through(zip, zip_name_locate(zip, DB_MEMBER, 0), read_meter))
        _state->database.reset();
}

FullBackupCandidate::~FullBackupCandidate() = default;

bool FullBackupCandidate::is_valid() const
{
    return _state->database != nullptr;
}

FullBackupSettings FullBackupCandidate::restore_into(SQLite::Database &target, const QString &attachments_dir,
    const FullBackupProgress &progress, bool *database_replaced)
{
    if (database_replaced)
        *database_replaced = false;
    if (!is_valid())
        throw ValidationError(invalid_archive_text());
    zip_t *zip = _state->archive.get();
    // A swap a failure left earlier goes first: one marker at a time.
    finish_interrupted_full_restore(target, attachments_dir);

    PhotoSwap swap = swap_for(attachments_dir);
    const QString photos = swap.path(swap.photos);
    if (is_inside(_state->zip_path, photos))
        swap.kept = QDir(normalized(photos)).relativeFilePath(normalized(_state->zip_path));
    ProgressMeter meter(progress, member_bytes(zip, true));
    swap.staged = stage_photos(zip, swap, meter);
    swap.replaced = swap.photos + REPLACED_INFIX + swap.staged.right(6);
    swap.application_id = _state->database->application_id();
    const qint32 live_id = target.execAndGet("PRAGMA application_id").getInt();
    do {
        swap.token = qint32(QRandomGenerator::global()->generate());
    } while (swap.token == 0 || swap.token == live_id || swap.token == swap.application_id);
    try {
        write_marker(swap);
        _state->database->restore_into(target, swap.token);
    } catch (...) {
        // The database copy is one transaction: the live one is as it was.
        remove_folder(swap.path(swap.staged));
        QFile::remove(swap.marker());
        throw;
    }
    if (database_replaced)
        *database_replaced = true;
    qCInfo(lcFullBackup).noquote() << QStringLiteral("已從完整備份還原資料庫：%1").arg(native(_state->zip_path));

    finish_swap(target, swap);
    if (progress)
        progress(1.0);
    return read_settings(zip);
}

bool finish_interrupted_full_restore(SQLite::Database &db, const QString &attachments_dir)
{
    const std::optional<PhotoSwap> pending = read_marker(attachments_dir);
    remove_orphan_folders(swap_for(attachments_dir), pending);
    if (!pending)
        return false;
    finish_swap(db, *pending);
    qCInfo(lcFullBackup).noquote()
        << QStringLiteral("已完成中斷的照片資料夾還原：%1").arg(native(pending->path(pending->photos)));
    return true;
}

bool is_valid_full_backup(const QString &zip_path, const QString &schema_path)
{
    try {
        return FullBackupCandidate(zip_path, schema_path).is_valid();
    } catch (const std::exception &error) {
        qCWarning(lcFullBackup).noquote()
            << QStringLiteral("無法檢查完整備份 %1：%2").arg(native(zip_path), QString::fromUtf8(error.what()));
        return false;
    }
}

FullBackupSettings restore_full_backup(const QString &zip_path, SQLite::Database &target,
    const QString &attachments_dir, const QString &schema_path, const FullBackupProgress &progress,
    bool *database_replaced)
{
    if (database_replaced)
        *database_replaced = false;
    return FullBackupCandidate(zip_path, schema_path)
        .restore_into(target, attachments_dir, progress, database_replaced);
}

}  // namespace tolvane
