/*
 * Checks how the attachment panel adds photos from the inbox, a file or a phone, and how it
 * removes and rotates them. Each test looks at several places together: the attachment rows, the
 * files on disk, the row widgets, the reports the panel hands back and the number of broadcasts on
 * the data bus. The fixture collects the reports, so a test can tell a success from a failure by
 * text and flag. Thumbnails come in later from a worker, so tests that need them wait for the
 * asynchronous work.
 */
#include "ui/photos/attachment_panel.h"

#include "config.h"
#include "db/repository/repo_fixture.h"
#include "services/attachments.h"
#include "support/raw_http.h"
#include "ui/kit/async.h"
#include "ui/kit/data_bus.h"
#include "ui/photos/photo_upload.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

// Makes an 80 × 40 JPEG with red, green, blue and near-white quarters. The unequal sides show a
// quarter turn in the size, and the differing corners show which way up the picture is.
QByteArray quadrant_jpeg()
{
    QImage image(80, 40, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 40, 20, qRgb(220, 30, 30));
    painter.fillRect(40, 0, 40, 20, qRgb(30, 200, 30));
    painter.fillRect(0, 20, 40, 20, qRgb(30, 30, 220));
    painter.fillRect(40, 20, 40, 20, qRgb(250, 250, 250));
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// Gives each test one work order to attach photos to and records what the panel reports, in order.
class AttachmentPanelTest : public RepoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the insert below needs its database.
        RepoTest::SetUp();
        db().exec("INSERT INTO work_orders (order_no) VALUES ('WO-1')");
        _order = db().getLastInsertRowid();
    }

    // The report callback captures the fixture, so the panel must not outlive it; tests hold it in
    // a local that ends with the test body.
    std::unique_ptr<AttachmentPanel> panel(AttachmentTarget target)
    {
        return std::make_unique<AttachmentPanel>(repos(), std::move(target), QStringLiteral("　＋ 加入照片"),
            [this](const QString &message, bool ok) { _reports << std::make_pair(message, ok); });
    }

    QList<std::pair<QString, bool>> _reports;
    qint64 _order = 0;
};

TEST_F(AttachmentPanelTest, InboxPickKeepsFailedPhotosInTheInbox)
{
    const QString a = save_pending_photo(quadrant_jpeg());
    // Staging takes any bytes; that these are no picture comes out only when the photo is added.
    const QString bad = save_pending_photo("not a picture");
    const QString b = save_pending_photo(quadrant_jpeg());
    const QString extra = save_pending_photo(quadrant_jpeg());
    auto p = panel(work_order_target(repos(), _order));
    EXPECT_FALSE(p->caption_label()->isHidden());
    EXPECT_EQ(p->caption_label()->text(), QStringLiteral("收件匣有 4 張待指派的照片"));
    QSignalSpy changed(&data_bus(), &DataBus::changed);

    // Handles each photo on its own: the bad one in the middle does not stop the one after it.
    p->add_from_inbox({a, bad, b});
    EXPECT_EQ(repos().attachment.list_by_work_order(_order).size(), 2);
    EXPECT_EQ(p->row_widgets().size(), 2);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(bad));
    // One broadcast covers the whole batch, not one per photo.
    EXPECT_EQ(changed.size(), 1);
    ASSERT_EQ(_reports.size(), 1);
    EXPECT_EQ(_reports[0], std::make_pair(QStringLiteral("已加入 2 張，1 張失敗（照片仍留在收件匣）"), false));
    // Four staged less two added leaves the bad photo and the extra one.
    EXPECT_EQ(p->caption_label()->text(), QStringLiteral("收件匣有 2 張待指派的照片"));

    // Only unusable photos: still one broadcast and a report naming 0 added.
    p->add_from_inbox({bad});
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(_reports.last(), std::make_pair(QStringLiteral("已加入 0 張，1 張失敗（照片仍留在收件匣）"), false));

    p->add_from_inbox({extra});
    EXPECT_EQ(_reports.last(), std::make_pair(QStringLiteral("已從收件匣加入 1 張照片"), true));
    EXPECT_EQ(changed.size(), 3);

    delete_staged(bad);
    p->reload();
    // With the bad photo deleted too, the inbox is empty and the caption hides instead of showing
    // 0.
    EXPECT_TRUE(p->caption_label()->isHidden());
}

TEST_F(AttachmentPanelTest, FailedRowInsertLeavesNoStoredCopy)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("p.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(quadrant_jpeg());
    // Closing flushes the buffered bytes, so that the panel reads a complete file.
    file.close();
    auto p = panel(work_order_target(repos(), 4242));  // no such work order: the row insert fails
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    p->add_from_file(source);
    ASSERT_EQ(_reports.size(), 1);
    EXPECT_TRUE(_reports[0].first.startsWith(QStringLiteral("加入照片失敗：")));
    EXPECT_FALSE(_reports[0].second);
    // Nothing was added, so nothing is broadcast. A failed inbox batch differs: it broadcasts even
    // with 0 added.
    EXPECT_EQ(changed.size(), 0);
    const QDir folder(config::attachments_dir() + "/4242");
    // Either outcome is fine, no folder or an empty one; what must not remain is a file that no
    // row points to.
    EXPECT_TRUE(!folder.exists() || folder.entryList(QDir::Files).isEmpty());

    p->add_from_file(dir.filePath("missing.jpg"));
    EXPECT_TRUE(_reports.last().first.startsWith(QStringLiteral("加入照片失敗：")));
}

TEST_F(AttachmentPanelTest, RemovingAPhotoWhoseFileIsGoneSucceeds)
{
    Item i;
    i.sku = "S-1";
    i.name = "料件";
    const qint64 item_id = *repos().item.add(i).id;
    QTemporaryDir dir;
    const QString source = dir.filePath("p.jpg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(quadrant_jpeg());
    file.close();
    auto p = panel(item_target(repos(), item_id));
    p->add_from_file(source);
    EXPECT_EQ(_reports.last(), std::make_pair(QStringLiteral("已加入照片"), true));
    const QList<Attachment> rows = repos().attachment.list_by_item(item_id);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(p->row_widgets().size(), 1);

    // Takes the stored file away behind the panel's back, so that remove meets a row without a
    // file.
    ASSERT_TRUE(QFile::remove(attachment_abs_path(rows[0].file_path)));
    // Created after the photo was added, so the count below covers the removal alone.
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    p->remove(rows[0]);
    EXPECT_EQ(_reports.last(), std::make_pair(QStringLiteral("已移除照片"), true));
    // The row must go even though there is no file to delete, or the user could never get rid of
    // the entry.
    EXPECT_TRUE(repos().attachment.list_by_item(item_id).isEmpty());
    EXPECT_EQ(p->row_widgets().size(), 0);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(AttachmentPanelTest, AStoredPhotosThumbnailArrivesFromAWorker)
{
    const QString stored = save_attachment_file(_order, quadrant_jpeg());
    repos().attachment.add(_order, stored);
    auto p = panel(work_order_target(repos(), _order));
    ASSERT_EQ(p->row_widgets().size(), 1);
    auto *thumb = p->row_widgets().first()->findChild<QPushButton *>();
    ASSERT_NE(thumb, nullptr);
    EXPECT_TRUE(thumb->icon().isNull());  // not decoded while the panel was built
    // Waits for the worker's result to arrive; before that the button has no icon.
    ASSERT_TRUE(wait_for_async());
    EXPECT_FALSE(thumb->icon().isNull());
}

TEST_F(AttachmentPanelTest, FourTurnsGiveTheFirstOrientation)
{
    const QString stored = save_attachment_file(_order, quadrant_jpeg());
    repos().attachment.add(_order, stored);
    auto p = panel(work_order_target(repos(), _order));
    const Attachment row = repos().attachment.list_by_work_order(_order).first();
    const QString path = attachment_abs_path(stored);
    const QImage first(path);
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    // Rewrites the stored file in place, which is why the same path is read again after each step:
    // 80 × 40 becomes 40 × 80.
    p->rotate(row);
    const QImage turned(path);
    EXPECT_EQ(turned.size(), first.size().transposed());
    // Three more turns make four, or 360 degrees.
    for (int i = 0; i < 3; ++i)
        p->rotate(row);
    const QImage back(path);
    ASSERT_EQ(back.size(), first.size());
    // Top-left stays red, bottom-right stays white (JPEG is lossy, so by hue).
    EXPECT_GT(qRed(back.pixel(5, 5)), 150);
    // Red has 30 of green, while the green and near-white quarters have 200 and 250, so a picture
    // left in another position fails here or on the red check above.
    EXPECT_LT(qGreen(back.pixel(5, 5)), 100);
    EXPECT_GT(qBlue(back.pixel(75, 35)), 200);
    // A turn changes the file and no row, so it is neither broadcast nor reported when it
    // succeeds.
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(_reports.isEmpty());

    Attachment unsafe = row;
    // A path that climbs out of its folder must end in a reported failure.
    unsafe.file_path = "../outside.jpg";
    p->rotate(unsafe);
    EXPECT_TRUE(_reports.last().first.startsWith(QStringLiteral("旋轉照片失敗：")));
}

TEST_F(AttachmentPanelTest, PhonePhotosAreListedWhileTheDialogIsOpen)
{
    auto p = panel(work_order_target(repos(), _order));
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    QList<int> rows_while_open;
    // Queued before take_with_phone blocks, so it runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<PhotoUploadDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // A hand-written multipart body with one part. The boundary B from the header appears with
        // two leading dashes, and with two more at the end to close the body.
        const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"photos\"; filename=\"p.jpg\"\r\n\r\n"
            + quadrant_jpeg() + "\r\n--B--\r\n";
        exchange(dialog->port(),
            "POST /upload?json=1&token=" + dialog->token().toLatin1()
                + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Waiting this way keeps events running, so the dialog can take in the upload meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->received_count() == 1; }));
        // Read before accept, to prove that the panel lists the photo on arrival and not just
        // after the dialog closes.
        rows_while_open << int(p->row_widgets().size());
        dialog->accept();
    });
    p->take_with_phone();
    EXPECT_EQ(rows_while_open, QList<int> {1});
    EXPECT_EQ(changed.size(), 1);  // the dialog's, for the row; the panel adds none
    ASSERT_EQ(_reports.size(), 1);
    EXPECT_EQ(_reports[0], std::make_pair(QStringLiteral("已從手機收到 1 張照片"), true));

    // A pairing that receives nothing reports nothing.
    QTimer::singleShot(0, [] {
        if (auto *dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    p->take_with_phone();
    EXPECT_EQ(_reports.size(), 1);
    join_upload_server_threads();
}

}  // namespace
}  // namespace tolvane::test
