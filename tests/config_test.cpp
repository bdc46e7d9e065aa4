/*
 * Checks where the program keeps its data, which version it reports and how a stored font path
 * becomes a usable font. The folder test changes HOME and LOCALAPPDATA through ScopedEnv, which
 * puts the old values back when the test ends. The font tests depend on what the machine has
 * installed and skip themselves when the substitute fonts are missing.
 */
#include "config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace tolvane;

namespace {

// Sets or unsets one environment variable and restores it afterwards.
class ScopedEnv {
public:
    // The initialisers read the old state before the body overwrites it. The name is kept as a
    // bare pointer and has to outlive the object; the tests pass literals.
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : _name(name)
        , _saved(qgetenv(name))
        , _was_set(qEnvironmentVariableIsSet(name))
    {
        set(value);
    }
    ~ScopedEnv() { _was_set ? set(_saved) : set(std::nullopt); }
    void set(const std::optional<QByteArray> &value) { value ? qputenv(_name, *value) : qunsetenv(_name); }

private:
    const char *_name;
    QByteArray _saved;
    // Kept beside the value because qgetenv gives an empty array both for an unset variable and
    // for one set to nothing.
    bool _was_set;
};

}  // namespace

TEST(Config, DataFolderFollowsLocalAppDataElseHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.path() + "/home";
    const QString local = root.path() + "/local";
    ScopedEnv home_env("HOME", home.toUtf8());
    ScopedEnv local_env("LOCALAPPDATA", std::nullopt);

    struct Case {
        const char *label;
        std::optional<QByteArray> local_app_data;
        QString expected;
    };
    // A trailing slash must not double the separator, and an empty variable counts as unset: both
    // of the last two cases fall back to the hidden folder under HOME.
    const Case cases[] = {
        {"set", local.toUtf8(), local + "/Tolvane"},
        {"set with trailing slash", (local + "/").toUtf8(), local + "/Tolvane"},
        {"empty", QByteArray(""), home + "/.tolvane"},
        {"unset", std::nullopt, home + "/.tolvane"},
    };
    // One after another in the same process: each call reads the environment anew.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        local_env.set(c.local_app_data);
        EXPECT_EQ(config::data_dir(), c.expected);
        EXPECT_EQ(config::db_path(), c.expected + "/inventory.db");
        EXPECT_EQ(config::backup_dir(), c.expected + "/backups");
        EXPECT_EQ(config::attachments_dir(), c.expected + "/attachments");
        EXPECT_EQ(config::logs_dir(), c.expected + "/logs");
        EXPECT_EQ(config::lock_path(), c.expected + "/tolvane.lock");
    }
}

TEST(Config, ProjectRootIsTheProgramFolder)
{
    EXPECT_EQ(config::project_root(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(config::legacy_data_dir(), QCoreApplication::applicationDirPath() + "/data");
}

TEST(Config, VersionComesFromTheBuild)
{
    // This literal has to change with the version; the second check ties the constant to the macro
    // passed in by the build.
    EXPECT_EQ(config::APP_VERSION, QLatin1StringView("0.4.2"));
    EXPECT_EQ(config::APP_VERSION, QLatin1StringView(TOLVANE_APP_VERSION));
}

TEST(Config, FontPathKeepsAnExistingFileElseFindsTheCjkCollection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = dir.filePath("own.ttf");
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty: being there is enough for its path to be kept, whether or not it holds
    // a font.
    file.close();
    EXPECT_EQ(config::resolve_font_path(own), own);

    const QString resolved = config::resolve_font_path(config::LABEL_FONT_PATH);
    // Getting the stored path back means no substitute was found, so there is nothing further to
    // check.
    if (resolved == config::LABEL_FONT_PATH)
        GTEST_SKIP() << "no Noto Sans CJK installed";
    ASSERT_TRUE(QFileInfo(resolved).isFile()) << resolved.toStdString();
    const int id = QFontDatabase::addApplicationFont(resolved);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QString(config::CJK_FALLBACK_FAMILY)));
    QFontDatabase::removeApplicationFont(id);
}

TEST(Config, OnlyTheOfferedWindowsFontsMapToNotoFaces)
{
    struct Case {
        QLatin1StringView stored;
        const char *family;
    };
    const Case cases[] = {
        {config::LABEL_FONT_PATH, "Noto Sans CJK TC"},
        {config::KAIU_FONT_PATH, "Noto Serif CJK TC"},
        {config::MSYH_FONT_PATH, "Noto Sans CJK SC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.family);
        const config::FontFace face = config::resolve_font(c.stored);
        // GTEST_SKIP returns from the whole test, so the remaining cases and the loop after them
        // do not run either.
        if (face.path == c.stored)
            GTEST_SKIP() << "fonts-noto-cjk not installed";
        EXPECT_TRUE(QFileInfo(face.path).isFile());
        EXPECT_EQ(face.family, QLatin1String(c.family));
    }
    // Any other path opens as it is, so a wrong one fails visibly.
    for (const QString &stored : {QStringLiteral("C:/Windows/Fonts/arial.ttf"), QStringLiteral("/nowhere/font.ttf")})
        EXPECT_EQ(config::resolve_font_path(stored), stored);
}
