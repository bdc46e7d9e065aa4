#pragma once

#include "config.h"
#include "models/errors.h"

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Version comparison, the silent update lookup, the verified installer
// download and the installer start. Blocking and without windows, database or
// settings; the callers run it on worker threads.
namespace tolvane {

struct UpdateCheck {
    Q_DECLARE_TR_FUNCTIONS(UpdateCheck)
};

// data_dir()/updates, where installers are downloaded. Read per call, like the
// other data-folder paths.
QString UPDATES_DIR();

inline const QStringList INSTALLER_SILENT_ARGS {
    QStringLiteral("/SILENT"), QStringLiteral("/CLOSEAPPLICATIONS"), QStringLiteral("/RESTARTAPPLICATIONS")};
inline constexpr QLatin1StringView AUTO_INSTALL_KEY {"update/auto_install"};
inline constexpr QLatin1StringView FALLBACK_INSTALLER_NAME {"TolvaneSetup.exe"};
inline constexpr long DOWNLOAD_CONNECT_TIMEOUT_S = 10;
inline constexpr long DOWNLOAD_READ_TIMEOUT_S = 300;
inline constexpr qint64 HASH_READ_BYTES = 1'048'576;

// A download that failed or cannot be trusted; the message is for the user.
class UpdateDownloadError : public Error {
public:
    using Error::Error;
};

// One offered update. Optional members are absent, never empty, when they
// come from available_update.
struct UpdateInfo {
    QString latest;
    std::optional<QString> download_url {};
    std::optional<QString> sha256 {};
    std::optional<QString> changelog {};
    std::optional<QString> min_supported {};
};

// The parts of a version text as ASCII digit strings without leading zeros:
// two or three parts, each of ASCII digits only. Anything else (not text,
// four parts, a letter, an empty part) gives nothing.
using VersionParts = std::vector<std::string>;
std::optional<VersionParts> parse_version(const QString &value);
std::optional<VersionParts> parse_version(const nlohmann::json &value);

// Compares two digit strings as numbers of any length: -1, 0 or 1.
int compare_digits(const std::string &a, const std::string &b);

// The candidate is a greater version; false when either side does not parse.
// The shorter one is padded with zeros, so 0.2 equals 0.2.0.
bool is_newer(const QString &candidate, const QString &current);

// The offer in a version answer, when `latest` is text newer than current;
// the optional members only when they are non-empty text.
std::optional<UpdateInfo> update_from_answer(const nlohmann::json &answer, const QString &current);

// The update lookup of every start: never raises for network or format
// trouble, which only logs one info line and gives nothing.
std::optional<UpdateInfo> available_update(const QString &current = QString(config::APP_VERSION));

// Where the installer of that address is saved: the last path segment when
// it is a plain file name, else FALLBACK_INSTALLER_NAME.
QString installer_file_name(const QString &download_url);

// Downloads the offer's installer into dest_dir and returns its path once its
// SHA-256 matches the offered digest. A verified file already there is
// reused. Raises UpdateDownloadError; no failure leaves a file under the
// target name. Downloads in one process run one after the other.
QString download_installer(const UpdateInfo &info, const QString &dest_dir = UPDATES_DIR());

// Lower-case hexadecimal SHA-256 of a file, read in HASH_READ_BYTES pieces.
// Empty when the file cannot be read.
QString sha256_of(const QString &path);

enum class InstallerLaunch {
    started,  // the installer runs; the caller quits so it can replace the program
    kept,  // this platform cannot run it: the verified file waits for a manual install
};

// Starts the installer detached with INSTALLER_SILENT_ARGS and returns at
// once. Raises RuntimeError when it cannot be started. Outside Windows the
// file (a Windows installer) is never run: it is kept.
InstallerLaunch launch_installer(const QString &path);

// Replaces what launch_installer does (tests start nothing); an empty
// function restores the default. Returns the previous one.
using InstallerLauncher = std::function<InstallerLaunch(const QString &path)>;
InstallerLauncher set_installer_launcher(InstallerLauncher launcher);

}  // namespace tolvane

Q_DECLARE_METATYPE(tolvane::UpdateInfo)
