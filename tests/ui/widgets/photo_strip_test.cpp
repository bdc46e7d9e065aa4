/*
 * Writes small JPEGs to disk, runs them through the pixmap loaders, the pending photo strip and
 * the transaction photo dialog, and checks pixels, widgets and files. The image helpers build a
 * picture with a different colour in each quadrant and can splice in an orientation tag, so a turn
 * can be read from one corner pixel. The fixture swaps the process-wide file reveal hooks for a
 * recorder and puts the old ones back afterwards. Modal dialogs are examined by a timer queued
 * before the call that opens them, because that call returns only once the dialog is closed.
 */
#include "ui/widgets/photo_strip.h"

#include "db/repository/repo_fixture.h"
#include "services/attachments.h"
#include "support/log_capture.h"
#include "ui/kit/file_reveal.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace tolvane::test {
namespace {

// High byte first, as the "MM" byte order written below demands: 0x0112 becomes 01 12.
QByteArray be16(int value)
{
    QByteArray bytes;
    bytes.append(char((value >> 8) & 0xff)).append(char(value & 0xff));
    return bytes;
}

QByteArray be32(quint32 value)
{
    return be16(int(value >> 16)) + be16(int(value & 0xffff));
}

// Quadrants red, green / blue, white: each turn or mirror moves them apart.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The right and bottom quadrants take whatever the halving leaves over, so an odd size is
    // still painted to its edge.
    const int w = size.width() / 2, h = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, size.width() - w, h, Qt::green);
    painter.fillRect(0, h, w, size.height() - h, Qt::blue);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // High quality keeps the flat colours close to what was painted, which the thresholds in
    // corner_at() depend on.
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// The JPEG with an EXIF segment right after SOI whose IFD0 holds only the
// orientation tag.
QByteArray with_orientation(const QByteArray &jpeg_bytes, int orientation)
{
    // The explicit length is needed because the literal holds a NUL that would otherwise cut it
    // short. The 8 is the offset of the directory, which starts right after this 8-byte header.
    QByteArray tiff = QByteArray("MM\0\x2a", 4) + be32(8);
    tiff += be16(1);  // one entry
    tiff += be16(0x0112) + be16(3) + be32(1);  // Orientation, SHORT, count 1
    // A SHORT fills only the first two bytes of the four-byte value field in big-endian order, so
    // the padding has to come after it.
    tiff += be16(orientation) + be16(0);  // value, padded
    tiff += be32(0);  // no next IFD
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length counts its own two bytes but not the marker. Here the TIFF part is 8 + 2
    // + 12 + 4 = 26 bytes, the "Exif" prefix makes it 32, and 34 is written.
    return jpeg_bytes.left(2) + "\xff\xe1" + be16(int(exif.size()) + 2) + exif + jpeg_bytes.mid(2);
}

enum class Corner { red, green, blue, white };

Corner corner_at(const QImage &image)
{
    // One pixel in from the edge lies well inside a quadrant. JPEG shifts colours slightly, so the
    // channels are compared with a threshold and not for equality.
    const QColor c = image.pixelColor(1, 1);
    // White has to be tested first, since it would also pass the red and green tests below.
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
        return Corner::white;
    if (c.red() > 200)
        return Corner::red;
    if (c.green() > 200)
        return Corner::green;
    // Blue is what remains, so a dark or unexpected colour is reported as blue too.
    return Corner::blue;
}

class PhotoStripTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        // A click on a reveal button now only adds its path to _revealed, and no file manager
        // opens during the test. The lambda holds this fixture, so the hook must not outlive it.
        _previous_hooks = set_file_reveal_hooks(
            {.show_item = [this](const QString &path, const std::function<void()> &) { _revealed << path; },
                .open_url =
                    [](const QUrl &) {
                        return true;
                    }});
    }

    void TearDown() override
    {
        // The hooks are global: left in place, they would call into a destroyed fixture from a
        // later test.
        set_file_reveal_hooks(_previous_hooks);
        RepoTest::TearDown();
    }

    QString write_file(const QString &name, const QByteArray &bytes)
    {
        // An existing file of the same name is overwritten, which the thumbnail cache test uses to
        // change a photo in place.
        const QString file_path = path(name);
        QFile file(file_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file_path;
    }

    static QList<QWidget *> rows_of(QWidget *container)
    {
        // A widget passed to deleteLater() stays a child until its deferred delete is delivered.
        // Delivering those first keeps removed rows out of the result, but it also means row
        // pointers from an earlier call may be dangling.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return container->findChildren<QWidget *>(QStringLiteral("attachmentRow"));
    }

    // Buttons are told apart by tooltip alone. Null means the row has no such button, which the
    // tests use to assert that an action is not offered.
    static QPushButton *button_in(QWidget *row, const QString &tooltip)
    {
        for (QPushButton *button : row->findChildren<QPushButton *>()) {
            if (button->toolTip() == tooltip)
                return button;
        }
        return nullptr;
    }

    static QString text_of(QWidget *row) { return row->findChild<QLabel *>()->text(); }

    FileRevealHooks _previous_hooks;
    QStringList _revealed;
};

TEST_F(PhotoStripTest, OnlyThePlainQuarterTurnsOfTheOrientationTagAreApplied)
{
    const QByteArray landscape = jpeg(quadrants({80, 40}));
    // Orientation 0 stands for a file without any EXIF segment. Tag 6 turns 80 x 40 clockwise into
    // 40 x 80, bringing the bottom left (blue) to the top left; tag 8 turns the other way and
    // brings green there; tag 3 is a half turn and brings white. The mirrored values 2, 4, 5 and 7
    // are expected to be shown as stored.
    const struct {
        int orientation;
        QSize size;
        Corner top_left;
    } cases[] = {
        {1, {80, 40}, Corner::red},
        {2, {80, 40}, Corner::red},
        {3, {80, 40}, Corner::white},
        {4, {80, 40}, Corner::red},
        {5, {80, 40}, Corner::red},
        {6, {40, 80}, Corner::blue},
        {7, {80, 40}, Corner::red},
        {8, {40, 80}, Corner::green},
        {0, {80, 40}, Corner::red},
    };
    for (const auto &c : cases) {
        const QString file = write_file(QStringLiteral("o%1.jpg").arg(c.orientation),
            c.orientation ? with_orientation(landscape, c.orientation) : landscape);
        const QImage shown = load_oriented_pixmap(file).toImage();
        EXPECT_EQ(shown.size(), c.size) << "orientation " << c.orientation;
        EXPECT_EQ(corner_at(shown), c.top_left) << "orientation " << c.orientation;
    }

    // Bounded, a sideways photo is decoded small and still turned.
    const QString big = write_file(QStringLiteral("big.jpg"), with_orientation(jpeg(quadrants({1600, 800})), 6));
    // Turned, the photo is 800 x 1600; the height limits the fit, so both sides shrink by 16 to 50
    // x 100.
    const QImage fitted = load_oriented_pixmap(big, QSize(100, 100)).toImage();
    EXPECT_EQ(fitted.size(), QSize(50, 100));
    EXPECT_EQ(corner_at(fitted), Corner::blue);
}

TEST_F(PhotoStripTest, AnUnreadableFileGivesAnEmptyPixmapAndAnEmptyThumbnailButton)
{
    // Starts like a JPEG but cannot be decoded, so this covers a failure in the decoder, while the
    // missing file covers one at opening.
    const QString corrupt = write_file(QStringLiteral("broken.jpg"), QByteArray("\xff\xd8\xff not a photo", 15));
    for (const QString &file : {corrupt, path(QStringLiteral("missing.jpg"))}) {
        EXPECT_TRUE(load_oriented_pixmap(file).isNull());
        EXPECT_TRUE(load_oriented_thumbnail(file).isNull());
    }
    // The button is created without a parent, so the test has to own it.
    std::unique_ptr<QPushButton> empty(thumb_button(QPixmap()));
    EXPECT_TRUE(empty->icon().isNull());
    EXPECT_EQ(empty->objectName(), QStringLiteral("thumbButton"));
    EXPECT_EQ(empty->size(), QSize(140, 100));
    EXPECT_EQ(empty->toolTip(), QStringLiteral("點擊放大檢視"));
    EXPECT_TRUE(empty->isFlat());
    EXPECT_EQ(empty->cursor().shape(), Qt::PointingHandCursor);

    std::unique_ptr<QPushButton> full(
        thumb_button(load_oriented_thumbnail(write_file(QStringLiteral("ok.jpg"), jpeg(quadrants({800, 600}))))));
    EXPECT_FALSE(full->icon().isNull());
    // The icon area is 8 pixels smaller than the 140 x 100 button each way, leaving 4 on each
    // side.
    EXPECT_EQ(full->iconSize(), QSize(132, 92));
}

TEST_F(PhotoStripTest, ThumbnailsAreDecodedSmallOnceAndAgainOnlyWhenTheFileChanges)
{
    const QString file = write_file(QStringLiteral("t.jpg"), with_orientation(jpeg(quadrants({2000, 1000})), 6));
    const QPixmap first = load_oriented_thumbnail(file);
    // The box applies to the turned photo: 1000 x 2000 is limited by the height of 92, giving a
    // width of 46. Fitting before the turn would give 66 x 132, which overflows the box.
    EXPECT_EQ(first.deviceIndependentSize().toSize(), QSize(46, 92)) << "fits 132 x 92, turned upright";
    // Copies of one QPixmap share a cache key and a fresh decode gets a new one, so equal keys
    // prove that nothing was decoded again.
    EXPECT_EQ(load_oriented_thumbnail(file).cacheKey(), first.cacheKey()) << "served from the cache";

    // Rewritten (a rotation): a new modification time, a new thumbnail.
    write_file(QStringLiteral("t.jpg"), jpeg(quadrants({2000, 1000})));
    QFile(file).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    const QPixmap second = load_oriented_thumbnail(file);
    EXPECT_NE(second.cacheKey(), first.cacheKey());
    // The rewritten file has no orientation tag, so it stays landscape and the width is now the
    // limit: 132 x 66.
    EXPECT_EQ(second.deviceIndependentSize().toSize(), QSize(132, 66));
}

TEST_F(PhotoStripTest, TheStripShowsOneRowPerPhotoWithLabelsAndRotateOnlyForInboxCopies)
{
    PendingPhotoStrip strip;
    EXPECT_EQ(strip.add_tile()->objectName(), QStringLiteral("addPhotoTile"));
    EXPECT_EQ(strip.add_tile()->text(), QStringLiteral("　＋ 加入到貨照片"));
    EXPECT_GE(strip.add_tile()->minimumHeight(), 108);

    const QString disk = write_file(QStringLiteral("disk.jpg"), jpeg(quadrants({64, 48})));
    const QString inbox = write_file(QStringLiteral("inbox.jpg"), jpeg(quadrants({64, 48})));
    strip.add_path(disk);
    strip.add_path(inbox, QStringLiteral("手機上傳 · <b>10:42</b>"), true);
    // The same path may be staged twice and gets a row of its own each time.
    strip.add_path(disk);
    EXPECT_EQ(strip.paths(), (QStringList {disk, inbox, disk}));

    QList<QWidget *> rows = rows_of(&strip);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(text_of(rows[0]), QStringLiteral("disk.jpg"));
    EXPECT_EQ(text_of(rows[1]), QStringLiteral("手機上傳 · <b>10:42</b>"));
    // Labels can hold text that looks like markup; plain text format shows the tags literally
    // where QLabel's automatic detection would render them.
    EXPECT_EQ(rows[1]->findChild<QLabel *>()->textFormat(), Qt::PlainText);
    EXPECT_EQ(button_in(rows[0], QStringLiteral("向右旋轉 90 度")), nullptr);
    EXPECT_NE(button_in(rows[1], QStringLiteral("向右旋轉 90 度")), nullptr);

    button_in(rows[2], QStringLiteral("在檔案總管中顯示"))->click();
    EXPECT_EQ(_revealed, QStringList {disk});

    button_in(rows[1], QStringLiteral("移除這張照片"))->click();
    // Removal takes out the clicked row only, and both entries for the other path keep their
    // order.
    EXPECT_EQ(strip.paths(), (QStringList {disk, disk}));
    EXPECT_EQ(rows_of(&strip).size(), 2);

    // A staged entry loaded back: file names, nothing rotatable.
    strip.set_paths({inbox, disk});
    rows = rows_of(&strip);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(text_of(rows[0]), QStringLiteral("inbox.jpg"));
    EXPECT_EQ(button_in(rows[0], QStringLiteral("向右旋轉 90 度")), nullptr);

    strip.clear();
    EXPECT_TRUE(strip.paths().isEmpty());
    EXPECT_TRUE(rows_of(&strip).isEmpty());
}

TEST_F(PhotoStripTest, AThumbnailClickPreviewsThePhotoEnlargedToTheFullPreviewSize)
{
    PendingPhotoStrip strip;
    strip.add_path(write_file(QStringLiteral("small.jpg"), jpeg(quadrants({64, 48}))));

    QString title;
    QSize shown;
    int dialogs = 0;
    // Runs inside the dialog's own event loop. It has to reject the dialog, or the click that
    // opened it would never return.
    const auto inspect = [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++dialogs;
        title = dialog->windowTitle();
        shown = dialog->findChild<QLabel *>()->pixmap().deviceIndependentSize().toSize();
        dialog->reject();
    };
    // Must be queued before the click, which blocks while the dialog is open.
    QTimer::singleShot(0, inspect);
    rows_of(&strip).first()->findChild<QPushButton *>(QStringLiteral("thumbButton"))->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(title, QStringLiteral("small.jpg"));
    // A 64 x 48 photo is scaled up until its width reaches 820, and 820 * 48 / 64 = 615.
    EXPECT_EQ(shown, QSize(820, 615));

    QTimer::singleShot(0, inspect);  // closes it, should one open
    preview_pixmap(nullptr, QPixmap(), QStringLiteral("x"));
    // With no dialog there is no nested loop to fire the timer, so it is run here, while the
    // locals it captures by reference still exist.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 1) << "an empty photo opens nothing";
}

TEST_F(PhotoStripTest, RotatingTurnsTheInboxCopyAndAFailureIsOnlyLogged)
{
    PendingPhotoStrip strip;
    const QString good = write_file(QStringLiteral("good.jpg"), jpeg(quadrants({64, 32})));
    const QByteArray garbage("\xff\xd8 broken", 9);
    const QString bad = write_file(QStringLiteral("bad.jpg"), garbage);
    strip.add_path(good, QString(), true);
    strip.add_path(bad, QString(), true);

    button_in(rows_of(&strip)[0], QStringLiteral("向右旋轉 90 度"))->click();
    // Read back from disk: the rotation rewrites the file itself and not just the thumbnail.
    EXPECT_EQ(QImage(good).size(), QSize(32, 64));
    EXPECT_EQ(rows_of(&strip).size(), 2);

    QStringList warnings;
    {
        LogCapture capture(LogCapture::Levels::WarningsAndWorse);
        button_in(rows_of(&strip)[1], QStringLiteral("向右旋轉 90 度"))->click();
    }
    // The records stay readable after the capture has ended. Filtering by category keeps warnings
    // from elsewhere, such as an image decoder, out of the count.
    for (const LogRecord &record : LogCapture::records()) {
        if (record.type == QtWarningMsg && record.category == QStringLiteral("ui.widgets.photo_strip"))
            warnings << record.message;
    }
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A failed rotation must leave the file byte for byte as it was, and the photo stays in the
    // strip.
    EXPECT_EQ(file.readAll(), garbage);
    EXPECT_EQ(strip.paths(), (QStringList {good, bad}));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("旋轉待附照片失敗：") + bad))
        << warnings.first().toStdString();
}

TEST_F(PhotoStripTest, TransactionPhotosOpenOnlyWhenThereAreAny)
{
    const qint64 item_id = *repos().item.add(item(QStringLiteral("A-1"))).id;
    const qint64 bare = *repos().txn.record_purchase(item_id, 1).id;
    const qint64 with_photos = *repos().txn.record_purchase(item_id, 2).id;
    EXPECT_FALSE(show_transaction_photos(nullptr, repos(), bare));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QString source = write_file(QStringLiteral("box.jpg"), jpeg(quadrants({64, 48})));
    // One source saved twice must give two attachments that can be told apart. Only the first gets
    // a caption, so the second row falls back to its file name.
    const QString first = save_transaction_attachment_file(with_photos, source);
    const QString second = save_transaction_attachment_file(with_photos, source);
    repos().attachment.add_for_transaction(with_photos, first, QStringLiteral("外箱 <i>破損</i>"));
    repos().attachment.add_for_transaction(with_photos, second);

    QStringList texts;
    // Queued ahead of the call below, which blocks until this closes the dialog. The rows are read
    // and their reveal buttons clicked while it is still open.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        texts << dialog->windowTitle();
        for (QWidget *row : rows_of(dialog)) {
            texts << text_of(row);
            EXPECT_EQ(button_in(row, QStringLiteral("移除這張照片")), nullptr);
            button_in(row, QStringLiteral("在檔案總管中顯示"))->click();
        }
        dialog->reject();
    });
    EXPECT_TRUE(show_transaction_photos(nullptr, repos(), with_photos));
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("到貨照片"), QStringLiteral("外箱 <i>破損</i>"), QFileInfo(second).fileName()}));
    // The saved names are resolved to absolute paths before they reach the reveal hook, in row
    // order.
    EXPECT_EQ(_revealed, (QStringList {attachment_abs_path(first), attachment_abs_path(second)}));
}

}  // namespace
}  // namespace tolvane::test
