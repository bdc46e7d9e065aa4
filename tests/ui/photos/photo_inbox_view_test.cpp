/*
 * Drives the photo inbox widget over a staging folder on disk: what it shows when empty, how
 * day-old files disappear, and how a pairing session fills the grid. Photos come either from
 * save_pending_photo or from a hand-built HTTP POST to the modal upload dialog. open_pairing
 * blocks until that dialog closes, so the phone's side of a session has to be queued before the
 * call.
 */
#include "ui/photos/photo_inbox_view.h"

#include "db/repository/repo_fixture.h"
#include "support/raw_http.h"
#include "ui/photos/photo_inbox.h"
#include "ui/photos/photo_upload.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <utime.h>

namespace tolvane::test {
namespace {

QByteArray upload_request(const QString &token, const QByteArray &content)
{
    // The body is assembled first so that Content-Length can state its exact byte count.
    const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"photos\"; filename=\"p.jpg\"\r\n\r\n"
        + content + "\r\n--B--\r\n";
    return "POST /upload?json=1&token=" + token.toLatin1()
        + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class PhotoInboxViewTest : public RepoTest {
protected:
    void TearDown() override
    {
        // Upload threads must end before the base fixture takes down what they may still be using.
        join_upload_server_threads();
        RepoTest::TearDown();
    }
};

TEST_F(PhotoInboxViewTest, EmptyInboxShowsOnlyTheEmptyText)
{
    PhotoInboxView view(repos());
    view.show();
    EXPECT_EQ(view.count_label()->text(), QStringLiteral("目前 0 張"));
    EXPECT_TRUE(view.empty_label()->isVisible());
    EXPECT_FALSE(view.scroll_area()->isVisible());
    EXPECT_GE(view.scroll_area()->minimumHeight(), GRID_MIN_HEIGHT);
}

TEST_F(PhotoInboxViewTest, ShowPurgesDayOldPhotosAndLastDeleteEmptiesTheGrid)
{
    const QString old = save_pending_photo("old");
    // One second past the 86,400-second day, so the file is just old enough to be purged.
    const qint64 day_ago = QDateTime::currentSecsSinceEpoch() - 86'401;
    utimbuf times {time_t(day_ago), time_t(day_ago)};
    ::utime(QFile::encodeName(old).constData(), &times);
    PhotoInboxView view(repos());
    // Already gone before show(), so constructing the view is enough to purge.
    EXPECT_FALSE(QFile::exists(old));
    save_pending_photo("fresh");
    view.show();  // every show rereads the folder
    EXPECT_EQ(view.count_label()->text(), QStringLiteral("目前 1 張"));
    EXPECT_TRUE(view.scroll_area()->isVisible());
    view.grid()->tile(0)->findChild<QPushButton *>("inboxDelete")->click();
    EXPECT_EQ(view.count_label()->text(), QStringLiteral("目前 0 張"));
    EXPECT_TRUE(view.empty_label()->isVisible());
    EXPECT_FALSE(view.scroll_area()->isVisible());
}

TEST_F(PhotoInboxViewTest, PairingFillsTheGridWhileOpenAndReportsAfter)
{
    PhotoInboxView view(repos());
    view.show();
    view.status_label()->setText(QStringLiteral("earlier"));
    QList<int> counts_while_open;
    // The zero timer fires inside the dialog's own event loop, the only time activeModalWidget()
    // can return it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<PhotoUploadDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        for (int i = 0; i < 3; ++i) {
            exchange(dialog->port(), upload_request(dialog->token(), "photo " + QByteArray::number(i)));
            // Waiting turns the event loop, which lets the received photo reach the GUI thread
            // before the grid is counted.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->received_count() == i + 1; }));
            counts_while_open << view.grid()->count();
        }
        dialog->accept();
    });
    view.open_pairing();
    EXPECT_EQ(counts_while_open, (QList<int> {1, 2, 3}));
    EXPECT_EQ(view.count_label()->text(), QStringLiteral("目前 3 張"));
    const QList<QLabel *> toasts = view.window()->findChildren<QLabel *>(QStringLiteral("toast"));
    ASSERT_FALSE(toasts.isEmpty());
    EXPECT_EQ(toasts.last()->text(), QStringLiteral("已收到 3 張照片，可從進貨 / 工單指派"));

    // A pairing that receives nothing leaves the status line as it was.
    view.status_label()->setText(QStringLiteral("kept"));
    QTimer::singleShot(0, [] {
        if (auto *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    view.open_pairing();
    EXPECT_EQ(view.status_label()->text(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace tolvane::test
