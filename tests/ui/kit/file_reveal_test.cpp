/*
 * Tests how a path is revealed to the user, with the desktop replaced by two recording hooks.
 * SetUp creates a real file and installs the hooks, and the tests then compare what was asked of
 * the file manager (_shown) with what was opened as a URL (_opened). The last test looks at the
 * D-Bus message itself, which it builds but does not send.
 */
#include "ui/kit/file_reveal.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// Records what would reach the desktop; nothing is launched and no bus call
// leaves the test.
class FileRevealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        // The space and the # both need escaping in a URL; an unescaped # would start a fragment
        // and cut the path short.
        _file = _dir.filePath(QStringLiteral("photo 1#.jpg"));
        QFile file(_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // The setter returns the hooks that were active, and TearDown reinstalls them. The new
        // ones capture this, so they must not stay installed after the fixture is gone.
        _previous = set_file_reveal_hooks({.show_item =
                                               [this](const QString &path, const std::function<void()> &failed) {
                                                   _shown << path;
                                                   // Read at call time, so a test can turn the failure
                                                   // on after SetUp has run. The callback is invoked
                                                   // before the hook returns, which lets the tests
                                                   // check the fallback without an event loop.
                                                   if (_file_manager_fails)
                                                       failed();
                                               },
            .open_url =
                [this](const QUrl &url) {
                    _opened << url;
                    return true;
                }});
    }

    void TearDown() override { set_file_reveal_hooks(_previous); }

    QTemporaryDir _dir;
    QString _file;
    FileRevealHooks _previous;
    bool _file_manager_fails = false;
    QStringList _shown;
    QList<QUrl> _opened;
};

TEST_F(FileRevealTest, AnExistingFileIsShownSelectedAndOpensNothingElse)
{
    reveal_in_explorer(_file);
    EXPECT_EQ(_shown, QStringList {_file});
    EXPECT_TRUE(_opened.isEmpty());
}

TEST_F(FileRevealTest, WithoutAFileManagerTheFolderOpens)
{
    _file_manager_fails = true;
    reveal_in_explorer(_file);
    // The file manager is still asked first; the folder is opened as a result of its failure.
    EXPECT_EQ(_shown, QStringList {_file});
    EXPECT_EQ(_opened, QList<QUrl> {QUrl::fromLocalFile(_dir.path())});

    // A folder opens itself rather than its parent.
    _opened.clear();
    reveal_in_explorer(_dir.path());
    EXPECT_EQ(_opened, QList<QUrl> {QUrl::fromLocalFile(_dir.path())});
}

TEST_F(FileRevealTest, AMissingFileOpensTheFolderWhereItShouldBe)
{
    // The test creates neither txn nor txn/7, yet the expected address is the file's direct
    // parent, not the nearest folder that exists.
    reveal_in_explorer(_dir.filePath(QStringLiteral("txn/7/gone.jpg")));
    EXPECT_TRUE(_shown.isEmpty());
    EXPECT_EQ(_opened, QList<QUrl> {QUrl::fromLocalFile(_dir.filePath(QStringLiteral("txn/7")))});

    _opened.clear();
    reveal_in_explorer(QString());  // nothing to lead to
    EXPECT_TRUE(_shown.isEmpty());
    EXPECT_TRUE(_opened.isEmpty());
}

TEST_F(FileRevealTest, OpenFolderOpensItAsALocalFileAddress)
{
    open_folder(_dir.path());
    ASSERT_EQ(_opened.size(), 1);
    EXPECT_TRUE(_opened.first().isLocalFile());
    EXPECT_EQ(_opened.first().toLocalFile(), _dir.path());
}

TEST_F(FileRevealTest, TheFileManagerCallCarriesTheFileAsAnEncodedUri)
{
    const QDBusMessage message = show_items_message(_file);
    EXPECT_EQ(message.type(), QDBusMessage::MethodCallMessage);
    EXPECT_EQ(message.service(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(message.path(), QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_EQ(message.interface(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(message.member(), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, in that order.
    const QList<QVariant> arguments = message.arguments();
    ASSERT_EQ(arguments.size(), 2);
    const QStringList uris = arguments.at(0).toStringList();
    ASSERT_EQ(uris.size(), 1);
    // "photo 1#.jpg" becomes "photo%201%23.jpg". The next check decodes it again and must get the
    // original path back.
    EXPECT_EQ(uris.first(), QStringLiteral("file://") + _dir.path() + QStringLiteral("/photo%201%23.jpg"));
    EXPECT_EQ(QUrl(uris.first()).toLocalFile(), _file);
    EXPECT_EQ(arguments.at(1).toString(), QString()) << "no startup id";
}

}  // namespace
}  // namespace tolvane
