/*
 * Checks how the interface language is chosen, stored and installed into the running application,
 * with a temporary directory as the place for translation files. The fixture starts each test with
 * that directory empty, and a test adds a real or a corrupt English file when it needs one.
 * Results are read in three ways: the code a call returns, the text a translated label then gives,
 * and the records logged. A separate test without the fixture reads the English source file as XML
 * and compares each text with its translation.
 */
#include "ui/shell/i18n.h"

#include "support/log_capture.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <optional>

namespace tolvane {
namespace {

// The English file the build compiles beside the program.
QString built_english_qm()
{
    // Resolved from the test program's own directory, so it depends on the layout of the build
    // tree and not on the working directory.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/translations/tolvane_en.qm"));
}

QString source_dir()
{
    return QFileInfo(test::schema_path()).absoluteDir().filePath(QStringLiteral(".."));
}

QString labels_purchase()
{
    // translate() hands back its source text when no installed translator knows it, so this one
    // label tells whether English is in effect.
    return QCoreApplication::translate("Labels", "進貨");
}

class I18nTest : public test::DataDirTest {
protected:
    // The capture starts last, so it holds nothing logged by the base class set-up.
    void SetUp() override
    {
        DataDirTest::SetUp();
        ASSERT_TRUE(_translations.isValid());
        set_translations_dir(_translations.path());
        _log.emplace();
    }

    // The application object outlives the test, and a translator left on it would reach the next
    // one. Storing the default code and installing again brings back the source texts, and the
    // capture has ended before that.
    void TearDown() override
    {
        _log.reset();
        _settings.setValue(LANGUAGE_SETTINGS_KEY, DEFAULT_LANG);
        install(*qApp, _settings);
        set_translations_dir(QString());
        DataDirTest::TearDown();
    }

    // A failed ASSERT leaves only this helper, not the calling test. QFile::copy also refuses to
    // overwrite, so this works once per directory.
    void add_english_file() { ASSERT_TRUE(QFile::copy(built_english_qm(), qm_path(QStringLiteral("en")))); }

    void add_corrupt_english_file()
    {
        QFile file(qm_path(QStringLiteral("en")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a compiled translation file");
    }

    // Starts a fresh capture: what was logged before is forgotten.
    void restart_log()
    {
        _log.reset();
        _log.emplace();
    }

    // "category: message", one line per record.
    static QStringList captured_log()
    {
        QStringList lines;
        for (const test::LogRecord &record : test::LogCapture::records())
            lines << QStringLiteral("%1: %2").arg(record.category, record.message);
        // Both markers are filled in a single pass, so a "%2" inside a category would stay as
        // plain text.
        return lines;
    }

    static bool log_has(const QString &text)
    {
        const QStringList lines = captured_log();
        return std::any_of(lines.begin(), lines.end(), [&text](const QString &line) { return line.contains(text); });
    }

    QTemporaryDir _translations;
    QSettings _settings;
    // Optional so that a capture can begin and end inside the life of the fixture.
    std::optional<test::LogCapture> _log;
};

TEST_F(I18nTest, TranslationFilesSitBesideTheProgram)
{
    // An empty path drops the fixture's directory and brings back the default location.
    set_translations_dir(QString());
    EXPECT_EQ(translations_dir(), QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    EXPECT_EQ(qm_path(QStringLiteral("en")), translations_dir() + QStringLiteral("/tolvane_en.qm"));
    EXPECT_TRUE(QFileInfo::exists(built_english_qm())) << "the build compiles tolvane_en.ts";
}

TEST_F(I18nTest, OnlyLanguagesWithAFileAreOffered)
{
    const LanguageList source_only {{QStringLiteral("zh_TW"), QStringLiteral("中文（繁體）")}};
    // The source language is offered although the directory is still empty, because its texts are
    // in the program itself.
    EXPECT_EQ(available_languages(), source_only);

    add_english_file();
    const LanguageList both {
        {QStringLiteral("zh_TW"), QStringLiteral("中文（繁體）")}, {QStringLiteral("en"), QStringLiteral("English")}};
    EXPECT_EQ(available_languages(), both);
}

TEST_F(I18nTest, StoredLanguageIsReadAndWrittenOnlyForKnownCodes)
{
    EXPECT_EQ(current_language(_settings), QStringLiteral("zh_TW"));
    // Written straight to the settings, as set_language() would refuse the unknown code.
    _settings.setValue(LANGUAGE_SETTINGS_KEY, QStringLiteral("fr"));
    EXPECT_EQ(current_language(_settings), QStringLiteral("zh_TW"));

    set_language(_settings, QStringLiteral("en"));
    EXPECT_EQ(current_language(_settings), QStringLiteral("en"));
    // A refused code keeps the earlier choice, "en", and does not fall back to the default.
    set_language(_settings, QStringLiteral("de"));
    EXPECT_EQ(_settings.value(LANGUAGE_SETTINGS_KEY).toString(), QStringLiteral("en"));
}

TEST_F(I18nTest, InstallTranslatesWithTheStoredLanguage)
{
    add_english_file();
    set_language(_settings, QStringLiteral("en"));
    EXPECT_EQ(install(*qApp, _settings), QStringLiteral("en"));
    EXPECT_EQ(labels_purchase(), QStringLiteral("Purchase"));
    // No base translation of Qt exists for English; that is only information.
    EXPECT_TRUE(log_has(QStringLiteral("i18n: 無 Qt 內建翻譯 qtbase_en（")));

    set_language(_settings, QStringLiteral("zh_TW"));
    EXPECT_EQ(install(*qApp, _settings), QStringLiteral("zh_TW"));
    EXPECT_EQ(labels_purchase(), QStringLiteral("進貨"));
}

TEST_F(I18nTest, MissingOrCorruptFileFallsBackToTheSourceLanguage)
{
    // The missing file has to come first, since the corrupt one stays in the directory once
    // written.
    for (const bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt ? "corrupt file" : "missing file");
        // Without a fresh capture the second pass could find the warning logged by the first.
        restart_log();
        if (corrupt)
            add_corrupt_english_file();
        set_language(_settings, QStringLiteral("en"));
        EXPECT_EQ(install(*qApp, _settings), QStringLiteral("zh_TW"));
        EXPECT_EQ(labels_purchase(), QStringLiteral("進貨"));
        const QString warning = QStringLiteral("i18n: 找不到或無法載入語言檔 %1，退回原文（繁中）")
                                    .arg(QDir::toNativeSeparators(qm_path(QStringLiteral("en"))));
        EXPECT_TRUE(captured_log().contains(warning)) << captured_log().join('\n').toStdString();
        // Nothing half installed: not even Qt's own texts.
        EXPECT_FALSE(log_has(QStringLiteral("qtbase_")));
    }
}

TEST_F(I18nTest, RequestSwitchesAndAnnouncesOnlyRealChanges)
{
    add_english_file();
    QSignalSpy changed(&language_bus(), &LanguageBus::changed);

    // Nothing is stored yet, and that reads as zh_TW, so the request is no change.
    EXPECT_FALSE(request_language(*qApp, _settings, QStringLiteral("zh_TW")));  // already in effect
    EXPECT_FALSE(request_language(*qApp, _settings, QStringLiteral("fr")));
    // Refused requests must not even write the default code.
    EXPECT_FALSE(_settings.contains(LANGUAGE_SETTINGS_KEY));
    EXPECT_EQ(changed.count(), 0);

    EXPECT_TRUE(request_language(*qApp, _settings, QStringLiteral("en")));
    ASSERT_EQ(changed.count(), 1);
    // takeFirst() also empties the spy, so the next count starts from 0 again.
    EXPECT_EQ(changed.takeFirst().at(0).toString(), QStringLiteral("en"));
    EXPECT_EQ(labels_purchase(), QStringLiteral("Purchase"));

    EXPECT_FALSE(request_language(*qApp, _settings, QStringLiteral("en")));
    EXPECT_EQ(changed.count(), 0);

    EXPECT_TRUE(request_language(*qApp, _settings, QStringLiteral("zh_TW")));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toString(), QStringLiteral("zh_TW"));
    EXPECT_EQ(current_language(_settings), QStringLiteral("zh_TW"));
    EXPECT_EQ(labels_purchase(), QStringLiteral("進貨"));
}

TEST_F(I18nTest, RequestWithABrokenFileStoresTheRequestButAnnouncesTheSource)
{
    add_corrupt_english_file();
    QSignalSpy changed(&language_bus(), &LanguageBus::changed);

    // The stored code moves from the default to "en", which counts as a change even though the
    // file cannot be loaded. The signal carries the language really in effect, zh_TW.
    EXPECT_TRUE(request_language(*qApp, _settings, QStringLiteral("en")));
    EXPECT_EQ(current_language(_settings), QStringLiteral("en"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toString(), QStringLiteral("zh_TW"));
    EXPECT_TRUE(log_has(QStringLiteral("找不到或無法載入語言檔")));

    // The next comparison is made against the stored code.
    EXPECT_FALSE(request_language(*qApp, _settings, QStringLiteral("en")));
    EXPECT_EQ(changed.count(), 0);
}

// Every text of the English file is finished, and keeps the placeholders
// (%1, {name}) and line structure of its source.
TEST(EnglishTranslationFile, EveryTextHasAFinishedTranslation)
{
    QFile file(QDir(source_dir()).filePath(QStringLiteral("translations/tolvane_en.ts")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context, source;
    int messages = 0;
    // Matches %1, the localised form %L1, and names in lower case such as {part_no}. "%1 / {name}"
    // gives the two entries "%1" and "{name}".
    const QRegularExpression placeholder(QStringLiteral(R"(%L?\d+|\{[a-z_]+\})"));
    auto placeholders = [&placeholder](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        // Sorting lets a translation reorder its placeholders, while a dropped or doubled one
        // still shows.
        found.sort();
        return found;
    };
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1StringView("name")) {
            // A context's name comes before its messages, and a message's source before its
            // translation, so both variables are current when a translation is reached.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1StringView("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1StringView("translation")) {
            ++messages;
            // A finished entry has no type attribute, so any value at all counts as unfinished. It
            // is read before readElementText(), which moves the reader past the start tag.
            const bool unfinished = !xml.attributes().value(QStringLiteral("type")).isEmpty();
            const QString translation = xml.readElementText();
            const std::string where = QString(context + QStringLiteral(" / ") + source.left(40)).toStdString();
            EXPECT_FALSE(unfinished) << where;
            EXPECT_FALSE(translation.trimmed().isEmpty()) << where;
            EXPECT_EQ(placeholders(translation), placeholders(source)) << where;
            EXPECT_EQ(translation.count(QLatin1Char('\n')), source.count(QLatin1Char('\n'))) << where;
        }
    }
    // atEnd() is also true after a parse error, so a damaged file would otherwise just end the
    // loop early.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // A file without a single translation would pass the loop unchecked.
    EXPECT_GT(messages, 0);
}

}  // namespace
}  // namespace tolvane
