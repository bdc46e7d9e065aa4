#pragma once

#include <QLatin1StringView>
#include <QString>

#ifndef TOLVANE_APP_VERSION
#define TOLVANE_APP_VERSION "0.4.2"
#endif
#ifndef TOLVANE_BACKEND_API_BASE
#define TOLVANE_BACKEND_API_BASE ""
#endif
#ifndef TOLVANE_WEBSITE_URL
#define TOLVANE_WEBSITE_URL ""
#endif

// Where the program keeps its files and the fixed values that identify it.
// The path functions read the environment each time they are called, so a
// test can point LOCALAPPDATA or HOME elsewhere before calling them.
namespace tolvane::config {

// $LOCALAPPDATA/Tolvane when that variable is set and not empty, else
// ~/.tolvane. The local (not roaming) folder, so no sync service copies the
// live database.
QString data_dir();
QString db_path();  // data_dir()/inventory.db
QString backup_dir();  // data_dir()/backups, default folder of automatic backups
QString attachments_dir();  // data_dir()/attachments, the photo store
QString logs_dir();  // data_dir()/logs
QString lock_path();  // data_dir()/tolvane.lock
// data_dir()/output, where label PDFs are written (the program folder may be read-only).
QString label_output_dir();

// Folder of the running program (Linux: the folder of /proc/self/exe). Read
// only: user data never goes here. Legacy data and label PDF output hang off it.
QString project_root();
QString legacy_data_dir();  // project_root()/data, data folder of earlier versions

// Settings keys of the two backup folders; empty or unset means the default
// folder (local) or none (external).
inline constexpr QLatin1StringView LOCAL_BACKUP_DIR_KEY {"backup/local_dir"};
inline constexpr QLatin1StringView EXTERNAL_BACKUP_DIR_KEY {"backup/external_dir"};

// Stored default CJK font of labels and PDF files; pass it through
// resolve_font_path() before opening it.
inline constexpr QLatin1StringView LABEL_FONT_PATH {"C:/Windows/Fonts/msjh.ttc"};
// Family to pick from the collection resolve_font_path() may fall back to.
inline constexpr QLatin1StringView CJK_FALLBACK_FAMILY {"Noto Sans CJK TC"};
// The other Windows fonts labels offer (Kaiti, YaHei).
inline constexpr QLatin1StringView KAIU_FONT_PATH {"C:/Windows/Fonts/kaiu.ttf"};
inline constexpr QLatin1StringView MSYH_FONT_PATH {"C:/Windows/Fonts/msyh.ttc"};

inline constexpr QLatin1StringView PRODUCT_ID {"tolvane"};
inline constexpr QLatin1StringView APP_VERSION {TOLVANE_APP_VERSION};
// Build settings; empty keeps the update check and feedback off.
inline constexpr QLatin1StringView BACKEND_API_BASE {TOLVANE_BACKEND_API_BASE};
inline constexpr QLatin1StringView WEBSITE_URL {TOLVANE_WEBSITE_URL};

// A font file to open and, for a collection, the family to take from it
// (empty: the file's first family).
struct FontFace {
    QString path;
    QString family;
};

// The stored path as it is, except for the Windows fonts the program offers
// (LABEL_FONT_PATH, KAIU_FONT_PATH, MSYH_FONT_PATH) where that file is missing:
// those map to the installed Noto CJK face that stands in for them (Sans TC,
// Serif TC, Sans SC). Any other path opens as given, so a wrong path shows.
FontFace resolve_font(const QString &stored);
// resolve_font(stored).path.
QString resolve_font_path(const QString &stored);

}  // namespace tolvane::config
