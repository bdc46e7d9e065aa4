#pragma once

#include <QObject>
#include <QString>
#include <utility>
#include <vector>

class QCoreApplication;
class QSettings;

namespace tolvane {

// Code and the language's own name, in the order the language choice shows.
using LanguageList = std::vector<std::pair<QString, QString>>;

// Every language the program knows. The source language (zh_TW) needs no file.
const LanguageList &LANGUAGES();

inline const QString DEFAULT_LANG = QStringLiteral("zh_TW");
inline const QString LANGUAGE_SETTINGS_KEY = QStringLiteral("ui/language");

// The folder "translations" beside the program. set_translations_dir points
// it elsewhere (tests, portable layouts); an empty path restores the default.
QString translations_dir();
void set_translations_dir(const QString &dir);

// tolvane_<code>.qm in translations_dir(); the file need not exist.
QString qm_path(const QString &code);

// zh_TW always, every other language only when its translation file exists.
LanguageList available_languages();

// The stored code; zh_TW when nothing or an unknown code is stored.
QString current_language(const QSettings &settings);

// Stores a known code; any other code is ignored.
void set_language(QSettings &settings, const QString &code);

// Installs the translators of the stored language and returns the code in
// effect. Never fails: a missing or broken file leaves the source language.
QString install(QCoreApplication &application, const QSettings &settings);

// Stores a new language, swaps the translators and announces the code in
// effect on language_bus. False (and nothing happens) for an unknown code or
// the stored one.
bool request_language(QCoreApplication &application, QSettings &settings, const QString &code);

class LanguageBus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(const QString &code);
};

// The one process-wide language-change signal.
LanguageBus &language_bus();

}  // namespace tolvane
