/*
 * Checks how a request to reveal a file or open a folder is routed, and the D-Bus message that
 * asks a file manager to select a file. The fixture swaps two desktop hooks for recorders, so a
 * test makes its call and then compares the recorded paths and addresses with the expected ones.
 * The hooks outlive a single test, so they are put back afterwards.
 */
#include "ui/file_reveal.h"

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
        ASSERT_TRUE(dir_.isValid());
        // The space and the # both need escaping in a URI; a bare # would start a fragment and cut
        // the name short.
        file_ = dir_.filePath(QStringLiteral("photo 1#.jpg"));
        QFile file(file_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        previous_ = set_file_reveal_hooks({.show_item =
                                               [this](const QString &path, const std::function<void()> &failed) {
                                                   // The path is recorded before the failure is
                                                   // reported, so shown_ holds the attempt even when
                                                   // the folder is opened instead.
                                                   shown_ << path;
                                                   if (file_manager_fails_)
                                                       failed();
                                               },
            .open_url =
                [this](const QUrl &url) {
                    opened_ << url;
                    return true;
                }});
    }

    // The hooks capture this fixture, so leaving them set would let a later call reach a destroyed
    // object.
    void TearDown() override { set_file_reveal_hooks(previous_); }

    QTemporaryDir dir_;
    QString file_;
    FileRevealHooks previous_;
    bool file_manager_fails_ = false;
    QStringList shown_;
    QList<QUrl> opened_;
};

TEST_F(FileRevealTest, AnExistingFileIsShownSelectedAndOpensNothingElse)
{
    reveal_in_explorer(file_);
    EXPECT_EQ(shown_, QStringList {file_});
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(FileRevealTest, WithoutAFileManagerTheFolderOpens)
{
    file_manager_fails_ = true;
    reveal_in_explorer(file_);
    EXPECT_EQ(shown_, QStringList {file_});
    EXPECT_EQ(opened_, QList<QUrl> {QUrl::fromLocalFile(dir_.path())});

    // A folder opens itself rather than its parent.
    opened_.clear();
    // The file manager still fails here; only the opened address is compared, not what was shown.
    reveal_in_explorer(dir_.path());
    EXPECT_EQ(opened_, QList<QUrl> {QUrl::fromLocalFile(dir_.path())});
}

TEST_F(FileRevealTest, AMissingFileOpensTheFolderWhereItShouldBe)
{
    // The test creates neither txn/7 nor the file, yet the direct parent is expected, not the
    // nearest folder that exists.
    reveal_in_explorer(dir_.filePath(QStringLiteral("txn/7/gone.jpg")));
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_EQ(opened_, QList<QUrl> {QUrl::fromLocalFile(dir_.filePath(QStringLiteral("txn/7")))});

    opened_.clear();
    reveal_in_explorer(QString());  // nothing to lead to
    EXPECT_TRUE(shown_.isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(FileRevealTest, OpenFolderOpensItAsALocalFileAddress)
{
    open_folder(dir_.path());
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_TRUE(opened_.first().isLocalFile());
    EXPECT_EQ(opened_.first().toLocalFile(), dir_.path());
}

TEST_F(FileRevealTest, TheFileManagerCallCarriesTheFileAsAnEncodedUri)
{
    const QDBusMessage message = show_items_message(file_);
    EXPECT_EQ(message.type(), QDBusMessage::MethodCallMessage);
    EXPECT_EQ(message.service(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(message.path(), QStringLiteral("/org/freedesktop/FileManager1"));
    EXPECT_EQ(message.interface(), QStringLiteral("org.freedesktop.FileManager1"));
    EXPECT_EQ(message.member(), QStringLiteral("ShowItems"));
    const QList<QVariant> arguments = message.arguments();
    ASSERT_EQ(arguments.size(), 2);
    const QStringList uris = arguments.at(0).toStringList();
    ASSERT_EQ(uris.size(), 1);
    // The space becomes %20 and the # becomes %23; the next check decodes the URI back to the
    // original path.
    EXPECT_EQ(uris.first(), QStringLiteral("file://") + dir_.path() + QStringLiteral("/photo%201%23.jpg"));
    EXPECT_EQ(QUrl(uris.first()).toLocalFile(), file_);
    EXPECT_EQ(arguments.at(1).toString(), QString()) << "no startup id";
}

}  // namespace
}  // namespace tolvane
