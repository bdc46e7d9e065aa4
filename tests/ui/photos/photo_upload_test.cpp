/*
 * Exercises phone uploads from the bottom up: the staging folder's save, list, claim and purge,
 * then the kind registry and page texts, then PhotoUploadDialog with real HTTP requests over
 * loopback. An upload crosses threads: the server answers the phone first, and a queued hand-off
 * later makes the GUI thread add the row and emit photo_saved. Tests therefore turn the event loop
 * before looking at rows, signals or counts. Server threads are joined before the fixture goes
 * down.
 */
#include "ui/photos/photo_upload.h"

#include "config.h"
#include "db/repository/repo_fixture.h"
#include "services/attachments.h"
#include "support/log_capture.h"
#include "support/raw_http.h"
#include "ui/kit/data_bus.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <utime.h>

namespace tolvane::test {
namespace {

// Encodes a small real image for the work-order uploads. The inbox tests send plain text instead,
// because staging stores bytes without decoding them.
QByteArray jpeg_bytes()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QByteArray upload_request(const QString &token, const QByteArray &content)
{
    // The delimiter lines use the same boundary, B, that the Content-Type header announces, and
    // the length is taken from the finished body.
    const QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"photos\"; filename=\"p.jpg\"\r\n\r\n"
        + content + "\r\n--B--\r\n";
    return "POST /upload?json=1&token=" + token.toLatin1()
        + " HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=B\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Creates missing parent folders, so callers can write straight into picked/. It returns void
// because ASSERT_TRUE is only allowed in such functions.
void write_file(const QString &path, const QByteArray &bytes, std::optional<qint64> mtime = std::nullopt)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (mtime) {
        // Set after the file is closed, since a later write would move the modification time to
        // now. These times are whole seconds; the millisecond test uses setFileTime instead.
        utimbuf times {time_t(*mtime), time_t(*mtime)};
        ::utime(QFile::encodeName(path).constData(), &times);
    }
}

class StagingInboxTest : public DataDirTest { };

TEST_F(StagingInboxTest, SavesBytesUnchangedUnderARandomName)
{
    // With nothing saved yet, listing and purging report nothing instead of failing.
    EXPECT_TRUE(list_staged().isEmpty());
    EXPECT_EQ(purge_staging(), 0);
    const QString path = save_pending_photo("not a picture");
    // The name is 32 hex digits, and .jpg is added even though the content is no picture.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/phone-upload/[0-9a-f]{32}\\.jpg$")).match(path).hasMatch());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a picture");
    try {
        // 12 * 1024 * 1024 bytes is 12.0MB when divided by 1024 twice, which is over the 10MB
        // limit quoted in the message.
        save_pending_photo(QByteArray(12 * 1024 * 1024, 'x'));
        FAIL() << "no refusal";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("照片檔過大（12.0MB），上限 10MB")))
            << e.what();
    }
    // The refused photo left no file behind; only the first one is listed.
    EXPECT_EQ(list_staged().size(), 1);
}

TEST_F(StagingInboxTest, ListsTopLevelNewestFirstAndClaimsKeepTheTime)
{
    const QString dir = staging_dir();
    write_file(dir + "/old.jpg", "1", 1'000'000);
    write_file(dir + "/new.jpg", "2", 2'000'000);
    // The newest file of the three, so it would head the list if subfolders were read. Claimed
    // photos live in picked/ and must not show up as waiting.
    write_file(dir + "/picked/hidden.jpg", "3", 3'000'000);
    const QList<StagedPhoto> staged = list_staged();
    ASSERT_EQ(staged.size(), 2);
    EXPECT_TRUE(staged[0].path.endsWith("/new.jpg"));
    EXPECT_EQ(staged[0].uploaded_at, 2'000'000);
    EXPECT_EQ(staged[0].expires_at, 2'000'000 + STAGING_TTL_SECONDS);

    // Occupies the name that the next claim moves to. The claim has to replace it, which the
    // content "1" below confirms.
    write_file(dir + "/picked/old.jpg", "stale");
    const QString claimed = claim_staged(staged[1].path);
    EXPECT_EQ(claimed, QDir(dir).absoluteFilePath("picked/old.jpg"));
    // The move keeps the original time. Purging goes by file age, picked/ included, so a claim
    // does not restart the day.
    EXPECT_EQ(QFileInfo(claimed).lastModified().toSecsSinceEpoch(), 1'000'000);
    QFile replaced(claimed);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "1");
    EXPECT_EQ(list_staged().size(), 1);

    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    const QString gone = dir + "/gone.jpg";
    // A claim that cannot move its file does not throw: it hands back the path it was given and
    // logs one warning.
    EXPECT_EQ(claim_staged(gone), gone);
    ASSERT_EQ(LogCapture::records().size(), 1u);
    EXPECT_EQ(LogCapture::records()[0].message, QStringLiteral("照片移出收件匣失敗，沿用原路徑：") + gone);

    // staged[0] is new.jpg, which was never claimed and is still in the top folder.
    delete_staged(staged[0].path);
    delete_staged(staged[0].path);  // already gone: no error
    EXPECT_TRUE(list_staged().isEmpty());
}

TEST_F(StagingInboxTest, ListsABatchWithinOneSecondByTheMillisecondThenByName)
{
    const qint64 second = 1'700'000'000;
    // Creation order, name order and time order all differ here, so only the right sort passes.
    // b.jpg and f.jpg share 900 ms to force the tie-break by name.
    const struct {
        const char *name;
        int ms;
    } files[] = {{"a.jpg", 100}, {"f.jpg", 900}, {"c.jpg", 300}, {"d.jpg", 700}, {"e.jpg", 500}, {"b.jpg", 900}};
    for (const auto &f : files) {
        const QString path = staging_dir() + "/" + f.name;
        write_file(path, "x");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(second * 1000 + f.ms), QFileDevice::FileModificationTime));
    }
    QStringList names;
    for (const StagedPhoto &photo : list_staged()) {
        names << QFileInfo(photo.path).fileName();
        // uploaded_at drops the milliseconds, so it is the same for all six files and could not
        // order them by itself.
        EXPECT_EQ(photo.uploaded_at, second);
    }
    // 900 (b before f), 700, 500, 300, 100.
    EXPECT_EQ(names, (QStringList {"b.jpg", "f.jpg", "d.jpg", "e.jpg", "c.jpg", "a.jpg"}));
}

TEST_F(StagingInboxTest, PurgeDropsDayOldFilesOnlyAndNeverFollowsLinks)
{
    // A fixed clock passed to purge_staging makes the one-second boundary exact.
    const qint64 now = 5'000'000;
    const QString dir = staging_dir();
    // Its age equals the limit and it stays; one second more, as in older.jpg, and the file goes.
    write_file(dir + "/exactly_a_day.jpg", "k", now - 86'400);
    write_file(dir + "/older.jpg", "d", now - 86'401);
    // 25 hours is 90,000 seconds, over the limit. Claimed files expire as well, while the picked
    // folder itself remains.
    write_file(dir + "/picked/25h.jpg", "d", now - 25 * 3600);
    QTemporaryDir elsewhere;
    // Ten days old, so it would be deleted if purging went through either link below.
    write_file(elsewhere.path() + "/precious.jpg", "keep", now - 10 * 86'400);
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir + "/link_to_dir"));
    ASSERT_TRUE(QFile::link(elsewhere.path() + "/precious.jpg", dir + "/link_to_file.jpg"));

    // The two are older.jpg and picked/25h.jpg; neither link adds to the count.
    EXPECT_EQ(purge_staging(STAGING_TTL_SECONDS, now), 2);
    EXPECT_TRUE(QFileInfo::exists(dir + "/exactly_a_day.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/older.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/picked/25h.jpg"));
    EXPECT_TRUE(QFileInfo(dir + "/picked").isDir());
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path() + "/precious.jpg"));
}

TEST(PhotoUploadKinds, RegistryKnowsFourKinds)
{
    for (const QString &kind : {QString(KIND_WORK_ORDER), QString(KIND_TRANSACTION), QString(KIND_ITEM)})
        EXPECT_TRUE(handler_for(kind).add_row) << kind.toStdString();
    // Pending photos belong to no record yet, so this kind is known but has no row to add.
    EXPECT_FALSE(handler_for(QString(KIND_PENDING)).add_row);
    try {
        handler_for(QStringLiteral("bogus"));
        FAIL();
    } catch (const RuntimeError &e) {
        // The error names the unknown kind and also lists known ones.
        EXPECT_TRUE(e.message().contains("bogus"));
        EXPECT_TRUE(e.message().contains("pending_purchase"));
    }
}

TEST(PhotoUploadPageText, SourceTextsAreTheDefaults)
{
    const PageText t = page_text();
    const PageText d = DEFAULT_TEXT;
    // Both lists must name the fields in the same order. A new PageText field is only checked once
    // it is added to both.
    const QStringList got {t.html_lang, t.title, t.heading, t.intro, t.pick, t.shoot, t.submit, t.uploading,
        t.saved_one, t.failed_one, t.too_large, t.counter, t.result_title, t.result_saved, t.result_none,
        t.result_failed, t.result_again, t.expired_title, t.expired_body};
    const QStringList want {d.html_lang, d.title, d.heading, d.intro, d.pick, d.shoot, d.submit, d.uploading,
        d.saved_one, d.failed_one, d.too_large, d.counter, d.result_title, d.result_saved, d.result_none,
        d.result_failed, d.result_again, d.expired_title, d.expired_body};
    EXPECT_EQ(got, want);
}

// Gives each test one stored work order and a way to open a dialog on a loopback server.
class PhotoUploadDialogTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        db().exec("INSERT INTO work_orders (order_no) VALUES ('WO-1')");
        // Kept because attachment rows must point at an existing work order.
        _order = db().getLastInsertRowid();
    }
    void TearDown() override
    {
        join_upload_server_threads();
        RepoTest::TearDown();
    }

    // The server binds to loopback while the candidates only supply the addresses shown. Passing
    // them in keeps the tests independent of the machine's network interfaces.
    std::unique_ptr<PhotoUploadDialog> dialog(const QString &kind, qint64 id, QStringList candidates = {"192.168.1.20"})
    {
        return std::make_unique<PhotoUploadDialog>(
            kind, id, &repos(), nullptr, QStringLiteral("127.0.0.1"), [candidates] { return candidates; });
    }

    qint64 _order = 0;
};

TEST_F(PhotoUploadDialogTest, WorkOrderPhotoGetsItsRowOnTheGuiThread)
{
    auto d = dialog(QString(KIND_WORK_ORDER), _order);
    QSignalSpy saved(d.get(), &PhotoUploadDialog::photo_saved);
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    EXPECT_TRUE(d->upload_address().startsWith(QStringLiteral("http://192.168.1.20:%1/?token=").arg(d->port())));
    // With a single candidate there is nothing to choose. isVisibleTo is used because the dialog
    // itself is never shown.
    EXPECT_FALSE(d->address_combo()->parentWidget()->isVisibleTo(d.get()));
    const RawResponse r = exchange(d->port(), upload_request(d->token(), jpeg_bytes()));
    // The phone is answered while this thread is still blocked in exchange(), so the reply says
    // nothing about the row.
    EXPECT_EQ(r.body, R"({"saved": 1, "failed": 0})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 1; }));
    const QList<Attachment> rows = repos().attachment.list_by_work_order(_order);
    ASSERT_EQ(rows.size(), 1);
    // The signal carries the same path as the row, and attachment_abs_path turns it into the
    // file's location on disk.
    EXPECT_EQ(rows[0].file_path, saved[0][0].toString());
    EXPECT_TRUE(QFileInfo::exists(attachment_abs_path(rows[0].file_path)));
    EXPECT_EQ(d->received_count(), 1);
    // Waited for separately, as the broadcast may come in a later turn than photo_saved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 1; }));
    d->accept();
    EXPECT_EQ(d->port(), 0);  // stopped
}

TEST_F(PhotoUploadDialogTest, PhotosOfOneTurnShareOneBroadcast)
{
    auto d = dialog(QString(KIND_WORK_ORDER), _order);
    QSignalSpy saved(d.get(), &PhotoUploadDialog::photo_saved);
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    // Both hand-offs are queued before the event loop next runs.
    exchange(d->port(), upload_request(d->token(), jpeg_bytes()));
    // exchange() leaves this thread's event loop alone, so the first photo's hand-off is still
    // waiting when the second joins it.
    exchange(d->port(), upload_request(d->token(), jpeg_bytes()));
    QCoreApplication::processEvents();
    EXPECT_EQ(saved.size(), 2);
    EXPECT_EQ(repos().attachment.list_by_work_order(_order).size(), 2);
    // The extra turn delivers the shared broadcast, which is posted behind the hand-offs.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 1);
    // A photo in a later turn gets its own broadcast, so merging must start afresh after each one.
    exchange(d->port(), upload_request(d->token(), jpeg_bytes()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.size() == 2; }));
}

TEST_F(PhotoUploadDialogTest, FailedRowDeletesTheStoredCopy)
{
    auto d = dialog(QString(KIND_WORK_ORDER), 999);  // no such work order
    QSignalSpy saved(d.get(), &PhotoUploadDialog::photo_saved);
    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    exchange(d->port(), upload_request(d->token(), jpeg_bytes()));
    // The failure happens on the GUI thread after the upload, so it is reported in the dialog's
    // status line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->status_label()->text().isEmpty(); }));
    EXPECT_TRUE(d->status_label()->text().startsWith(QStringLiteral("收到照片但寫入失敗：")));
    EXPECT_EQ(d->received_count(), 0);
    EXPECT_EQ(saved.size(), 0);
    // Attachments are foldered by the owner's id, here 999. An absent folder is as good as an
    // empty one.
    const QDir folder(config::attachments_dir() + "/999");
    EXPECT_TRUE(!folder.exists() || folder.entryList(QDir::Files).isEmpty());
}

TEST_F(PhotoUploadDialogTest, PendingPhotosLandInTheInboxWithoutRows)
{
    auto d = dialog(QString(KIND_PENDING), 0);
    QSignalSpy saved(d.get(), &PhotoUploadDialog::photo_saved);
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    EXPECT_EQ(exchange(d->port(), upload_request(d->token(), "raw bytes")).body, R"({"saved": 1, "failed": 0})");
    // An oversized photo is counted as failed in the reply, and no hand-off follows.
    EXPECT_EQ(exchange(d->port(), upload_request(d->token(), QByteArray(12 * 1024 * 1024, 'x'))).body,
        R"({"saved": 0, "failed": 1})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 1; }));
    EXPECT_EQ(list_staged().size(), 1);
    EXPECT_EQ(list_staged()[0].path, saved[0][0].toString());
    // No database row changed, so other screens have nothing to reload.
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(PhotoUploadDialogTest, LateHandOffAfterTheDialogIsGoneDeletesTheFile)
{
    auto d = dialog(QString(KIND_WORK_ORDER), _order);
    const quint16 port = d->port();
    exchange(port, upload_request(d->token(), jpeg_bytes()));
    d.reset();  // the queued hand-off is still on its way
    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    // Runs the orphaned hand-off. With no dialog left to add a row, the stored file is removed and
    // the event is logged.
    QCoreApplication::processEvents();
    EXPECT_TRUE(repos().attachment.list_by_work_order(_order).isEmpty());
    const QDir folder(config::attachments_dir() + QStringLiteral("/%1").arg(_order));
    EXPECT_TRUE(folder.entryList(QDir::Files).isEmpty());
    ASSERT_FALSE(LogCapture::records().empty());
}

TEST_F(PhotoUploadDialogTest, DestroyedMidRequestLeavesNothingBehind)
{
    auto d = dialog(QString(KIND_WORK_ORDER), _order);
    const QByteArray request = upload_request(d->token(), jpeg_bytes());
    RawClient phone(d->port());
    // Half the request leaves the server waiting for the rest of the body when the dialog is
    // destroyed.
    ASSERT_TRUE(phone.send(request.left(request.size() / 2)));
    d.reset();
    phone.send(request.mid(request.size() / 2));  // may meet a closed socket
    phone.read_all();
    phone.close();
    // Joining comes before processEvents, so anything a server thread posted is already queued and
    // gets handled before the checks.
    join_upload_server_threads();
    QCoreApplication::processEvents();
    EXPECT_TRUE(repos().attachment.list_by_work_order(_order).isEmpty());
    const QDir folder(config::attachments_dir() + QStringLiteral("/%1").arg(_order));
    EXPECT_TRUE(!folder.exists() || folder.entryList(QDir::Files).isEmpty());
}

TEST_F(PhotoUploadDialogTest, AddressChooserKeepsTheTokenAndStoresOnlyUserChoices)
{
    // The remembered host is second in the list, so selecting it proves that the setting wins over
    // the order.
    QSettings().setValue(PREFERRED_HOST_KEY, "10.0.0.7");
    auto d = dialog(QString(KIND_PENDING), 0, {"192.168.1.20", "10.0.0.7"});
    EXPECT_TRUE(d->address_combo()->parentWidget()->isVisibleTo(d.get()));
    EXPECT_EQ(d->address_combo()->currentText(), "10.0.0.7");
    EXPECT_TRUE(d->upload_address().startsWith("http://10.0.0.7:"));
    ASSERT_FALSE(d->qr_label()->pixmap().isNull());
    EXPECT_LE(d->qr_label()->pixmap().width(), QR_PX);
    const QString token = d->token();
    const QImage before = d->qr_label()->pixmap().toImage();

    d->address_combo()->setCurrentIndex(0);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to act as the user.
    Q_EMIT d->address_combo()->activated(0);
    EXPECT_EQ(QSettings().value(PREFERRED_HOST_KEY).toString(), "192.168.1.20");
    // Only the host changes: port and token stay, so a phone that is already connected keeps
    // working.
    EXPECT_EQ(d->upload_address(), QStringLiteral("http://192.168.1.20:%1/?token=%2").arg(d->port()).arg(token));
    EXPECT_NE(d->qr_label()->pixmap().toImage(), before);
    // What the phone's camera reads is the address shown.
    QTemporaryDir scratch;
    const QString png = scratch.filePath("qr.png");
    ASSERT_TRUE(d->qr_label()->pixmap().save(png, "PNG"));
    QProcess zbar;
    // zbarimg reads the saved image as a camera would; --raw makes it print just the decoded text.
    zbar.start("zbarimg", {"-q", "--raw", png});
    ASSERT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), d->upload_address());

    // Filling alone never writes the setting.
    QSettings().remove(PREFERRED_HOST_KEY);
    auto again = dialog(QString(KIND_PENDING), 0, {"192.168.1.20", "10.0.0.7"});
    EXPECT_FALSE(QSettings().contains(PREFERRED_HOST_KEY));
}

TEST_F(PhotoUploadDialogTest, BindFailureShowsTheReasonAndNoCode)
{
    // The bind address is from a range reserved for documentation, so no local interface is
    // expected to have it and the bind fails.
    auto d = std::make_unique<PhotoUploadDialog>(
        QString(KIND_PENDING), 0, &repos(), nullptr, QStringLiteral("203.0.113.5"), [] {
            return QStringList {"192.168.1.20", "10.0.0.7"};
        });
    EXPECT_TRUE(d->status_label()->text().startsWith(QStringLiteral("無法啟動上傳服務：")));
    // Longer than the prefix, so an actual reason follows it.
    EXPECT_GT(d->status_label()->text().size(), QStringLiteral("無法啟動上傳服務：").size());
    EXPECT_TRUE(d->qr_label()->pixmap().isNull());
    EXPECT_TRUE(d->upload_address().isEmpty());
    // Two candidates would normally show the chooser, but without a running server there is no
    // address to pick.
    EXPECT_FALSE(d->address_combo()->parentWidget()->isVisibleTo(d.get()));
    // Closing must also work when no server was started.
    d->accept();
}

}  // namespace
}  // namespace tolvane::test
