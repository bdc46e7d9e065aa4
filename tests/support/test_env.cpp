/*
 * Gives the test program a throwaway folder tree and each DataDirTest its own data folder inside
 * that isolation. The process-wide call comes first, before any application or settings object
 * exists; SetUp then narrows LOCALAPPDATA to the test's own folder and TearDown puts the earlier
 * value back. Environment and settings belong to the whole process, so these tests cannot run in
 * parallel threads.
 */
#include "support/test_env.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>

namespace tolvane::test {

void isolate_process_environment()
{
    // Created once per process and kept until exit on purpose: settings and
    // temporary files of the whole run live below it. Removed at exit, with
    // what the children a test killed left in its temporary folder.
    static QTemporaryDir *root = new QTemporaryDir(QDir::tempPath() + "/tolvane-test-XXXXXX");
    // A static initialiser runs once, so a second call registers no second cleanup.
    static const bool removed_at_exit = [] {
        root->setAutoRemove(false);
        return std::atexit([] { QDir(root->path()).removeRecursively(); }) == 0;
    }();
    Q_UNUSED(removed_at_exit);
    const QByteArray base = root->path().toUtf8();
    // The root was created from QDir::tempPath() before this change; later temporary files land
    // below it.
    qputenv("TMPDIR", base + "/tmp");
    QDir().mkpath(QString::fromUtf8(base + "/tmp"));
    qputenv("HOME", base + "/home");
    qputenv("XDG_CONFIG_HOME", base + "/config");
    qputenv("XDG_DATA_HOME", base + "/data");
    qputenv("XDG_CACHE_HOME", base + "/cache");
    qputenv("LOCALAPPDATA", base + "/localappdata");
    QDir().mkpath(QString::fromUtf8(base + "/home"));
    QDir().mkpath(QString::fromUtf8(base + "/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(base + "/config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(base + "/config"));
    // A platform chosen by the caller wins; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString schema_path()
{
    return QStringLiteral(TOLVANE_SCHEMA_PATH);
}

QString fixture_dir()
{
    return QStringLiteral(TOLVANE_TEST_DATA_DIR);
}

void DataDirTest::SetUp()
{
    ASSERT_TRUE(_dir.isValid());
    _saved_local_app_data = qgetenv("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", _dir.path().toUtf8());
    QSettings().clear();
}

void DataDirTest::TearDown()
{
    // Cleared again so that stored values do not leak into the next test.
    QSettings().clear();
    qputenv("LOCALAPPDATA", _saved_local_app_data);
}

QString DataDirTest::data_dir() const
{
    return _dir.path() + "/Tolvane";
}

QString DataDirTest::path(const QString &relative) const
{
    return data_dir() + "/" + relative;
}

}  // namespace tolvane::test
