/*
 * Keeps the language choice in the settings and the matching translators in the application. Both
 * install and request_language go through install_translators, which first removes what an earlier
 * call installed and then loads the program's file and Qt's own. The stored code and the code in
 * effect can differ: when a file fails to load, the choice stays stored while the source language
 * is shown. The list of installed translators is shared state of the process.
 */
#include "ui/shell/i18n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSettings>
#include <QTranslator>
#include <algorithm>
#include <exception>

Q_LOGGING_CATEGORY(lcI18n, "i18n")

namespace tolvane {

namespace {

QString &translations_dir_override()
{
    static QString dir;
    return dir;
}

// Exactly the translators this module installed, so a switch removes only those.
std::vector<QPointer<QTranslator>> &installed_translators()
{
    static std::vector<QPointer<QTranslator>> translators;
    return translators;
}

// Compares exactly, including case: "en" is known, "EN" is not.
bool is_known(const QString &code)
{
    const LanguageList &languages = LANGUAGES();
    return std::any_of(languages.begin(), languages.end(), [&code](const auto &entry) { return entry.first == code; });
}

void remove_translators(QCoreApplication &application)
{
    for (const QPointer<QTranslator> &translator : installed_translators()) {
        // The translators are children of the application, so one may already be gone; its
        // QPointer is then null and is skipped.
        if (translator) {
            application.removeTranslator(translator);
            delete translator.data();
        }
    }
    installed_translators().clear();
}

void install_qt_builtin(QCoreApplication &application, const QString &code)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(&application);
    // A missing Qt file is tolerated: the program's own texts stay translated, and only the
    // strings supplied by Qt remain in English.
    if (translator->load(QStringLiteral("qtbase_") + code, folder)) {
        application.installTranslator(translator);
        installed_translators().emplace_back(translator);
        return;
    }
    delete translator;
    qCInfo(lcI18n).noquote() << QStringLiteral("無 Qt 內建翻譯 qtbase_%1（%2）—— 系統字串維持英文")
                                    .arg(code, QDir::toNativeSeparators(folder));
}

// Returns the code in effect: the program's file loads whole or nothing is
// installed, so the interface is never half translated.
QString install_translators(QCoreApplication &application, const QString &code)
{
    // Removal comes before the check for the default language, because switching to zh_TW consists
    // of nothing but this removal.
    remove_translators(application);
    if (code == DEFAULT_LANG)
        return DEFAULT_LANG;

    const QString path = qm_path(code);
    auto *translator = new QTranslator(&application);
    // The load is tested before anything is installed, so a broken file leaves no translator
    // behind.
    if (!QFileInfo(path).isFile() || !translator->load(path)) {
        delete translator;
        qCWarning(lcI18n).noquote()
            << QStringLiteral("找不到或無法載入語言檔 %1，退回原文（繁中）").arg(QDir::toNativeSeparators(path));
        return DEFAULT_LANG;
    }
    application.installTranslator(translator);
    installed_translators().emplace_back(translator);
    install_qt_builtin(application, code);
    return code;
}

}  // namespace

const LanguageList &LANGUAGES()
{
    static const LanguageList languages {
        {QStringLiteral("zh_TW"), QStringLiteral("中文（繁體）")},
        {QStringLiteral("en"), QStringLiteral("English")},
    };
    return languages;
}

QString translations_dir()
{
    const QString &override_dir = translations_dir_override();
    if (!override_dir.isEmpty())
        return override_dir;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
}

void set_translations_dir(const QString &dir)
{
    // Affects later path lookups only; translators already installed stay until the next install
    // or language request.
    translations_dir_override() = dir;
}

QString qm_path(const QString &code)
{
    return QDir(translations_dir()).filePath(QStringLiteral("tolvane_%1.qm").arg(code));
}

LanguageList available_languages()
{
    LanguageList result;
    for (const auto &entry : LANGUAGES()) {
        if (entry.first == DEFAULT_LANG || QFileInfo(qm_path(entry.first)).isFile())
            result.push_back(entry);
    }
    return result;
}

// Looks at the stored code only, not at the file: with "en" stored and tolvane_en.qm missing this
// returns "en", while install returns "zh_TW".
QString current_language(const QSettings &settings)
{
    const QString code = settings.value(LANGUAGE_SETTINGS_KEY).toString();
    return is_known(code) ? code : DEFAULT_LANG;
}

void set_language(QSettings &settings, const QString &code)
{
    if (is_known(code))
        settings.setValue(LANGUAGE_SETTINGS_KEY, code);
}

QString install(QCoreApplication &application, const QSettings &settings)
{
    try {
        return install_translators(application, current_language(settings));
    } catch (const std::exception &error) {
        qCWarning(lcI18n) << "installing translators failed:" << error.what();
        return DEFAULT_LANG;
    }
}

bool request_language(QCoreApplication &application, QSettings &settings, const QString &code)
{
    if (!is_known(code) || code == current_language(settings))
        return false;
    set_language(settings, code);
    // Stays at the source language if the installation throws, so listeners are still told a valid
    // code.
    QString effective = DEFAULT_LANG;
    try {
        effective = install_translators(application, code);
    } catch (const std::exception &error) {
        qCWarning(lcI18n) << "installing translators failed:" << error.what();
    }
    // Emitted after the swap, because listeners that build widgets in response need the new
    // translators in place.
    Q_EMIT language_bus().changed(effective);
    return true;
}

LanguageBus &language_bus()
{
    // Created on first use, so every caller connects to the same object.
    static LanguageBus bus;
    return bus;
}

}  // namespace tolvane
