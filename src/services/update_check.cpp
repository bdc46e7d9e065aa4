/*
 * Finds out whether a newer version is offered, downloads its installer and starts it. A backend
 * answer becomes an offer only when its version beats the current one. The download streams into a
 * uniquely named part file, compares its SHA-256 with the offered digest and only then renames it
 * to the final name. Launching does not hash the file again, so it relies on being given the path
 * the download returned. One mutex runs downloads in turn, another guards the replaceable
 * launcher.
 */
#include "services/update_check.h"

#include "services/backend_client.h"
#include "services/http_transfer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <filesystem>
#include <mutex>

#ifdef Q_OS_WIN
#include <QProcess>
#endif

Q_LOGGING_CATEGORY(lcUpdateCheck, "services.update_check")

namespace tolvane {

namespace {

// Guards g_launcher, which one thread may replace while another is about to launch.
std::mutex g_launcher_mutex;
InstallerLauncher g_launcher;

InstallerLaunch default_launcher(const QString &path)
{
#ifdef Q_OS_WIN
    // Success here means only that the process was created; how the installation ends is not known
    // to the caller.
    if (!QProcess::startDetached(path, INSTALLER_SILENT_ARGS))
        throw RuntimeError(UpdateCheck::tr("無法啟動安裝程式：%1").arg(QDir::toNativeSeparators(path)));
    return InstallerLaunch::started;
#else
    Q_UNUSED(path);
    return InstallerLaunch::kept;
#endif
}

std::optional<QString> non_empty_text(const nlohmann::json &answer, const char *key)
{
    const auto it = answer.find(key);
    // A missing key, null, a number and an empty text all come out as absent, so users of
    // UpdateInfo have one case to test.
    if (it == answer.end() || !it->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(it->get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString download_failed(const QString &reason)
{
    return UpdateCheck::tr("下載失敗：{reason}").replace(QStringLiteral("{reason}"), reason);
}

// Parts are written under a unique name per attempt; anything still named so
// when a download starts was left by a crash or a killed process.
void remove_stale_parts(const QString &dest_dir)
{
    // Must run under the download lock: it would also delete the part file of a download in
    // progress.
    const QDir dir(dest_dir);
    const QStringList parts = dir.entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    for (const QString &name : parts) {
        // A leftover that cannot be removed is only logged, since each attempt draws a new name
        // and does not need the old one.
        if (!QFile::remove(dir.filePath(name)))
            qCWarning(lcUpdateCheck).noquote() << "無法刪除殘留的下載暫存檔" << dir.filePath(name);
    }
}

}  // namespace

QString UPDATES_DIR()
{
    return config::data_dir() + QStringLiteral("/updates");
}

std::optional<VersionParts> parse_version(const QString &value)
{
    // The split keeps empty pieces, so "1..2" and "1.2." fail the test for an empty piece below.
    // White space around the whole text is accepted.
    const QStringList pieces = value.trimmed().split(u'.');
    if (pieces.size() < 2 || pieces.size() > 3)
        return std::nullopt;
    VersionParts parts;
    for (const QString &piece : pieces) {
        if (piece.isEmpty())
            return std::nullopt;
        std::string digits;
        for (const QChar c : piece) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // Skips leading zeros: "007" gives "7", and "0" collects nothing and is restored to
            // "0" after the loop. Digits stay text so that a very long part cannot overflow.
            if (!digits.empty() || c != u'0')
                digits.push_back(char(c.unicode()));
        }
        parts.push_back(digits.empty() ? std::string("0") : digits);
    }
    return parts;
}

std::optional<VersionParts> parse_version(const nlohmann::json &value)
{
    if (!value.is_string())
        return std::nullopt;
    return parse_version(QString::fromStdString(value.get<std::string>()));
}

int compare_digits(const std::string &a, const std::string &b)
{
    // Strips leading zeros again because callers may pass strings that did not come from
    // parse_version. "0" and "000" both become empty and so compare equal. The views point into a
    // and b.
    const auto significant = [](const std::string &digits) {
        const size_t first = digits.find_first_not_of('0');
        return first == std::string::npos ? std::string_view() : std::string_view(digits).substr(first);
    };
    const std::string_view x = significant(a);
    const std::string_view y = significant(b);
    // With the zeros gone, more digits mean a greater number, so 10 beats 9 although it sorts
    // lower as text.
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int order = x.compare(y);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool is_newer(const QString &candidate, const QString &current)
{
    std::optional<VersionParts> left = parse_version(candidate);
    std::optional<VersionParts> right = parse_version(current);
    if (!left || !right)
        return false;
    const size_t length = std::max(left->size(), right->size());
    // Padding lets the loop compare part by part: 0.10 against 0.9.1 becomes 0.10.0 against 0.9.1,
    // and 10 over 9 decides at the second part.
    left->resize(length, "0");
    right->resize(length, "0");
    for (size_t i = 0; i < length; ++i) {
        const int order = compare_digits((*left)[i], (*right)[i]);
        if (order != 0)
            return order > 0;
    }
    return false;
}

std::optional<UpdateInfo> update_from_answer(const nlohmann::json &answer, const QString &current)
{
    if (!answer.is_object())
        return std::nullopt;
    const auto latest = answer.find("latest");
    if (latest == answer.end() || !latest->is_string())
        return std::nullopt;
    const QString version = QString::fromStdString(latest->get<std::string>());
    if (!is_newer(version, current))
        return std::nullopt;
    // An offer is made even without an address or digest; download_installer refuses such an offer
    // when it is asked to fetch it.
    return UpdateInfo {version, non_empty_text(answer, "download_url"), non_empty_text(answer, "sha256"),
        non_empty_text(answer, "changelog"), non_empty_text(answer, "min_supported")};
}

std::optional<UpdateInfo> available_update(const QString &current)
{
    nlohmann::json answer;
    try {
        answer = version_info();
    } catch (const BackendNetworkError &error) {
        qCInfo(lcUpdateCheck).noquote() << QStringLiteral("版本檢查失敗（離線或後端不可達），略過") << error.message();
        return std::nullopt;
    }
    // An answer of the wrong shape ends as no offer here, just as a network error does above.
    return update_from_answer(answer, current);
}

QString installer_file_name(const QString &download_url)
{
    // The raw path: after "scheme://authority", before any query or fragment.
    QString path = download_url;
    const qsizetype scheme_end = path.indexOf(QStringLiteral("://"));
    if (scheme_end >= 0) {
        const qsizetype path_start = path.indexOf(u'/', scheme_end + 3);
        // An address with a host but no path leaves nothing and so ends at the fallback; otherwise
        // the host itself would be taken as the file name.
        path = path_start < 0 ? QString() : path.mid(path_start);
    }
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // Keeps the result a single name inside the target folder: dot names, backslashes and colons
    // have a meaning in paths. A path of "/dl/setup.exe?v=2" gives "setup.exe", and one ending in
    // a slash gives the fallback. Percent escapes are not decoded.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(u':') && !name.contains(u'\\') && !name.contains(u'/');
    return plain ? name : QString(FALLBACK_INSTALLER_NAME);
}

QString sha256_of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(HASH_READ_BYTES, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), HASH_READ_BYTES);
        // An error midway gives an empty result and not the hash of the part read so far. Empty
        // never equals a digest in download_installer, which has refused empty ones, so an
        // unreadable file counts as a mismatch.
        if (read < 0)
            return {};
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString download_installer(const UpdateInfo &info, const QString &dest_dir)
{
    const QString url = info.download_url.value_or(QString()).trimmed();
    if (url.isEmpty())
        throw UpdateDownloadError(UpdateCheck::tr("後端未提供下載網址"));
    // Lower case because sha256_of returns lower-case hex and the two are compared as plain text.
    const QString digest = info.sha256.value_or(QString()).trimmed().toLower();
    if (digest.isEmpty())
        throw UpdateDownloadError(UpdateCheck::tr("此更新沒有附上 SHA-256 檢查碼，無法確認檔案完整，已停止下載"));

    // One download at a time per process: the stale-part sweep below and the
    // reuse of a verified file rely on it.
    static std::mutex download_mutex;
    const std::lock_guard lock(download_mutex);

    if (!QDir().mkpath(dest_dir))
        throw UpdateDownloadError(download_failed(UpdateCheck::tr("無法建立資料夾 %1").arg(dest_dir)));
    remove_stale_parts(dest_dir);
    const QString target = QDir(dest_dir).filePath(installer_file_name(url));
    // An earlier download is hashed again before reuse, since it may belong to another version
    // with the same file name.
    if (QFileInfo(target).isFile()) {
        if (sha256_of(target) == digest)
            return target;
        // Whatever else carries the name must not pass for this offer's installer.
        if (!QFile::remove(target))
            throw UpdateDownloadError(download_failed(UpdateCheck::tr("無法取代舊檔 %1").arg(target)));
    }

    QFile part;
    for (int attempt = 0; attempt < 8 && !part.isOpen(); ++attempt) {
        part.setFileName(
            target + u'.' + QString::number(QRandomGenerator::system()->generate(), 16) + QStringLiteral(".part"));
        // NewOnly fails when the name exists, so the part file is one that this call created. Each
        // retry draws a new random name; after eight failures the last error is reported.
        part.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    if (!part.isOpen())
        throw UpdateDownloadError(download_failed(part.errorString()));
    const QString part_path = part.fileName();
    // Closes first because Windows may refuse to delete an open file.
    const auto discard = [&part, &part_path] {
        part.close();
        QFile::remove(part_path);
    };

    QString file_error;
    HttpRequest request;
    request.url = url;
    request.follow_redirects = true;
    request.connect_timeout_s = DOWNLOAD_CONNECT_TIMEOUT_S;
    request.low_speed_time_s = DOWNLOAD_READ_TIMEOUT_S;
    request.sink = [&part, &file_error](const char *data, size_t size) {
        if (part.write(data, qint64(size)) != qint64(size)) {
            // Keeps the disk error, such as a full disk, so the handler below can report it in
            // place of the transfer's own text.
            file_error = part.errorString();
            return false;
        }
        return true;
    };
    HttpResponse response;
    try {
        response = http_request(request);
    } catch (const HttpTransferError &error) {
        discard();
        throw UpdateDownloadError(download_failed(file_error.isEmpty() ? QString::fromUtf8(error.what()) : file_error));
    }
    // The sink does not see the status, so the part file may hold an error page by now.
    if (response.status < 200 || response.status > 299) {
        discard();
        throw UpdateDownloadError(download_failed(QStringLiteral("HTTP %1").arg(response.status)));
    }
    // Writes are buffered, so a disk error may show only here. The reason is read before discard
    // because closing the file resets its error text.
    if (!part.flush()) {
        const QString reason = part.errorString();
        discard();
        throw UpdateDownloadError(download_failed(reason));
    }
    // Closed before the hash reads the path anew and before the rename, which Windows may refuse
    // for an open file.
    part.close();

    if (sha256_of(part_path) != digest) {
        QFile::remove(part_path);
        throw UpdateDownloadError(UpdateCheck::tr("下載檔案驗證不符（SHA-256），已捨棄"));
    }
    std::error_code failure;
    // The final name appears only with this step, within one folder, so no half-written file
    // carries it. Unlike QFile::rename, this call replaces an existing target. The UTF-16 paths
    // keep non-ASCII folder names intact.
    std::filesystem::rename(
        std::filesystem::path(part_path.toStdU16String()), std::filesystem::path(target.toStdU16String()), failure);
    if (failure) {
        QFile::remove(part_path);
        throw UpdateDownloadError(download_failed(QString::fromLocal8Bit(failure.message())));
    }
    return target;
}

InstallerLaunch launch_installer(const QString &path)
{
    InstallerLauncher launcher;
    {
        const std::lock_guard lock(g_launcher_mutex);
        // Copied under the lock but called outside it, so a slow launcher holds nobody up and one
        // that calls set_installer_launcher does not deadlock.
        launcher = g_launcher;
    }
    return launcher ? launcher(path) : default_launcher(path);
}

InstallerLauncher set_installer_launcher(InstallerLauncher launcher)
{
    const std::lock_guard lock(g_launcher_mutex);
    // The swap leaves the previous launcher in the parameter, ready to be handed back and restored
    // later.
    std::swap(launcher, g_launcher);
    return launcher;
}

}  // namespace tolvane
