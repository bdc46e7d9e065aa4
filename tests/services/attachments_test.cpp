/*
 * Runs the attachment functions against a store inside the fixture's data folder and judges both
 * the files and the pixels they leave. Sources are built in memory: quadrants() paints four
 * colours, encode() compresses them, and with_exif_orientation() splices metadata in where a test
 * needs it. A save returns a path relative to the store, which stored() and load() turn back into
 * a file and an image. inspect() then reads the JPEG segments and expect_corners() the colours.
 * Tests of refusals also check what is left on disk, so several depend on the store folder not
 * existing yet.
 */
#include "services/attachments.h"

#include "config.h"
#include "db/repository/repo_fixture.h"
#include "models/errors.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <latch>
#include <thread>
#include <vector>

namespace tolvane::test {
namespace {

// Any two of these colours differ by at least 190 in some channel, far beyond the 40 that near()
// tolerates, so a swapped quadrant cannot pass as JPEG noise.
const QRgb RED = qRgb(220, 30, 30);
const QRgb GREEN = qRgb(30, 200, 30);
const QRgb BLUE = qRgb(30, 30, 220);
const QRgb WHITE = qRgb(250, 250, 250);

// Four flat quadrants, so every turn and mirror shows in the corners.
QImage quadrants(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // For an odd size the halves round down and the right and bottom quadrants take the spare
    // pixel, so the whole image is painted. That matters because a new QImage starts with
    // undefined pixels.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, RED);
    painter.fillRect(w, 0, size.width() - w, h, GREEN);
    painter.fillRect(0, h, w, size.height() - h, BLUE);
    painter.fillRect(w, h, size.width() - w, size.height() - h, WHITE);
    return image;
}

QByteArray encode(const QImage &image, const char *format = "jpeg")
{
    // The buffer writes straight into bytes, so the array must outlive it. A failed save is
    // reported here but still returns whatever was written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QByteArray be16(int value)
{
    QByteArray out(2, '\0');
    qToBigEndian<quint16>(static_cast<quint16>(value), out.data());
    return out;
}

// A JPEG with a minimal EXIF segment (IFD0 holding only the orientation tag)
// and a comment right after SOI; Qt itself writes neither.
QByteArray with_exif_orientation(const QByteArray &jpeg, int orientation)
{
    // Big-endian TIFF header: "MM", the number 42, then offset 8, which places IFD0 directly
    // behind these eight bytes. The explicit length is needed because the literal contains zero
    // bytes.
    QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8);
    tiff += be16(1);  // one entry
    tiff += be16(0x0112) + be16(3);  // Orientation, SHORT
    tiff += QByteArray("\0\0\0\x01", 4);  // count 1
    // A SHORT fills only the first two of the four value bytes in big-endian order, so the padding
    // has to come after it.
    tiff += be16(orientation) + be16(0);  // value, padded
    tiff += QByteArray(4, '\0');  // no next IFD
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const QByteArray comment("camera serial 1234, GPS 25.03N 121.56E");
    // A segment's length counts its own two bytes but not the marker. Here the TIFF part is 26
    // bytes and exif 32, so the length written is 34. Both segments go between the two SOI bytes
    // and the rest of the original file.
    return jpeg.left(2) + "\xff\xe1" + be16(exif.size() + 2) + exif + "\xff\xfe" + be16(comment.size() + 2) + comment
        + jpeg.mid(2);
}

struct JpegInfo {
    QList<int> markers;  // up to SOS
    QMap<int, int> first_quant;  // table id -> first (DC) entry
    // Stays 0 when no baseline or progressive frame header is met, so a comparison with 3 also
    // fails for a broken file.
    int components = 0;
};

// Walks the segments from just behind SOI, using each length to find the next marker. It stops at
// SOS, because compressed data follows there and can no longer be stepped through by length, or
// earlier when the bytes do not look like a marker.
JpegInfo inspect(const QByteArray &jpeg)
{
    JpegInfo info;
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xff) {
        const int marker = uchar(jpeg[at + 1]);
        info.markers << marker;
        const int length = qFromBigEndian<quint16>(jpeg.constData() + at + 2);
        const QByteArray body = jpeg.mid(at + 4, length - 2);
        if (marker == 0xdb) {
            // One DQT segment may hold several tables. Each has a byte with precision (high half)
            // and id (low half), then 64 entries of one or two bytes, so the step is 65 or 129
            // bytes.
            for (qsizetype t = 0; t + 65 <= body.size();) {
                const int precision = uchar(body[t]) >> 4;
                info.first_quant[uchar(body[t]) & 0x0f] = uchar(body[t + 1]);
                t += 1 + 64 * (precision + 1);
            }
        }
        if (marker == 0xc0 || marker == 0xc2)
            info.components = uchar(body[5]);
        if (marker == 0xda)
            break;
        // The length already includes its own two bytes, so only the two marker bytes are added.
        at += 2 + length;
    }
    return info;
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Channel distance small enough for JPEG noise on flat areas.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// Colours at the centres of the four quadrants: top-left, top-right, bottom-left, bottom-right.
QList<QRgb> corners(const QImage &image)
{
    // Sampling at the quarter points keeps away from the quadrant borders, where JPEG blurs the
    // colours. A 400 x 300 image is read at x 100 and 300, y 75 and 225.
    const int w = image.width();
    const int h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
        image.pixel(3 * w / 4, 3 * h / 4)};
}

// The line argument only labels a failure: most callers pass __LINE__, the orientation test passes
// the orientation instead. The expected list must hold four colours, in the order of corners().
void expect_corners(const QImage &image, const QList<QRgb> &expected, int line)
{
    const QList<QRgb> got = corners(image);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(got[i], expected[i])) << "line " << line << " corner " << i << ": " << std::hex << got[i];
}

class AttachmentsTest : public DataDirTest {
protected:
    QString store() const { return config::attachments_dir(); }
    QString stored(const QString &relative) const { return QDir(store()).filePath(relative); }

    QImage load(const QString &relative) const
    {
        QImageReader reader(stored(relative));
        // The reader would otherwise ignore an orientation tag. Tests that must prove the tag is
        // gone therefore open their own reader without this setting.
        reader.setAutoTransform(true);
        return reader.read();
    }

    // Takes a name relative to the data folder, creates missing parent folders and replaces an
    // earlier file of that name. The file is closed on return, so the bytes are on disk before the
    // caller uses the path.
    QString write_source(const QString &name, const QByteArray &bytes) const
    {
        const QString source = path(name);
        QDir().mkpath(QFileInfo(source).path());
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return source;
    }

    // Every file and folder below the store, relative and sorted.
    QStringList store_entries() const
    {
        QStringList entries;
        // Hidden and system entries are listed too, so a leftover temporary file or a dangling
        // link shows up. Links are listed but not followed, as FollowSymlinks is not set. A
        // missing store gives an empty list.
        QDirIterator it(store(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << QDir(store()).relativeFilePath(it.next());
        entries.sort();
        return entries;
    }
};

TEST(StoredImageSize, LongSideCappedShortSideKeepsTheRatioClosest)
{
    struct Case {
        QSize source;
        QSize stored;
    };
    // Images whose long side is at most 2048 keep their size, even at the extreme ratio of 2048 x
    // 10; nothing is enlarged. One pixel more, as in 2049 x 2049, is enough to shrink.
    const Case cases[] = {
        {{4000, 3000}, {2048, 1536}},
        {{3000, 4000}, {1536, 2048}},
        {{1000, 800}, {1000, 800}},
        {{2048, 2048}, {2048, 2048}},
        {{2049, 2049}, {2048, 2048}},
        {{2048, 10}, {2048, 10}},
        // 4032 x 3024 phone photo: exactly 3:4.
        {{4032, 3024}, {2048, 1536}},
        // 1365.67 exact: Qt's truncating scale would give 1365.
        {{6000, 4001}, {2048, 1366}},
        {{4001, 6000}, {1366, 2048}},
        // 341.4998 exact, yet 2048/342 is the ratio nearer 2051/342.
        {{2051, 342}, {2048, 342}},
        // Exactly half way: landscape keeps the ratio closer at the upper
        // neighbour (2048/2 is nearer 4096/3 than 2048/1), portrait takes the lower.
        {{4096, 2735}, {2048, 1368}},
        {{2735, 4096}, {1367, 2048}},
        {{4096, 3}, {2048, 2}},
        {{3, 4096}, {1, 2048}},
        // Never below one pixel.
        {{100000, 1}, {2048, 1}},
        {{1, 100000}, {1, 2048}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stored_image_size(c.source), c.stored) << c.source.width() << "x" << c.source.height();
}

// Saves one image above the cap and one below it, so the encoding rules are shown to hold whether
// or not the picture was scaled.
TEST_F(AttachmentsTest, StoresShrunkBaselineJpegAtQualityEightyInTheOwnersFolder)
{
    struct Case {
        QSize source;
        QSize stored;
    };
    for (const Case &c : {Case {{4000, 3000}, {2048, 1536}}, Case {{1000, 800}, {1000, 800}}}) {
        const QString relative = save_transaction_attachment_file(7, encode(quadrants(c.source)));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^txn/7/[0-9a-f]{32}\\.jpg$")).match(relative).hasMatch())
            << relative.toStdString();
        const QImage image = load(relative);
        EXPECT_EQ(image.size(), c.stored);
        expect_corners(image, {RED, GREEN, BLUE, WHITE}, __LINE__);

        const JpegInfo info = inspect(read_file(stored(relative)));
        EXPECT_TRUE(info.markers.contains(0xc0)) << "baseline frame";
        EXPECT_FALSE(info.markers.contains(0xc2)) << "progressive frame";
        EXPECT_EQ(info.components, 3);
        // libjpeg's standard tables at quality 80 (scale 40 %): 16 -> 6, 17 -> 7.
        EXPECT_EQ(info.first_quant.value(0), 6);
        // libjpeg rounds with (17 * 40 + 50) / 100 = 7, and the same sum for 16 gives 6. A missing
        // table would read as 0 and fail as well.
        EXPECT_EQ(info.first_quant.value(1), 7);
    }
}

// The same id 7 is used for all three kinds of owner, so only the folder prefix keeps them apart.
// Saving identical bytes twice must still give two files, which rules out names derived from the
// content.
TEST_F(AttachmentsTest, OwnersHaveSeparateFoldersAndEveryPhotoAFreshName)
{
    const QByteArray photo = encode(quadrants({64, 48}));
    const QString order = save_attachment_file(7, photo);
    const QString txn = save_transaction_attachment_file(7, photo);
    const QString item = save_item_attachment_file(7, photo);
    const QString again = save_item_attachment_file(7, photo);
    const QRegularExpression name(QStringLiteral("^(7|txn/7|item/7)/[0-9a-f]{32}\\.jpg$"));
    for (const QString &relative : {order, txn, item, again}) {
        EXPECT_TRUE(name.match(relative).hasMatch()) << relative.toStdString();
        EXPECT_TRUE(QFile::exists(stored(relative)));
    }
    EXPECT_TRUE(order.startsWith(QStringLiteral("7/")));
    EXPECT_TRUE(txn.startsWith(QStringLiteral("txn/7/")));
    EXPECT_TRUE(item.startsWith(QStringLiteral("item/7/")));
    EXPECT_NE(item, again);
    EXPECT_EQ(attachment_abs_path(item), stored(item));
}

TEST_F(AttachmentsTest, AppliesEveryExifOrientationAndDropsTheTag)
{
    // Source quadrants: red, green / blue, white; expected upright corners per orientation.
    struct Case {
        // Orientation 6 is a quarter turn clockwise: the stored bottom-left blue moves to the top
        // left and red to the top right, giving blue, red / white, green. Values 5 to 8 turn 400 x
        // 300 into 300 x 400.
        int orientation;
        bool turned;  // a quarter turn swaps width and height
        QList<QRgb> upright;
    };
    const Case cases[] = {
        {1, false, {RED, GREEN, BLUE, WHITE}},
        {2, false, {GREEN, RED, WHITE, BLUE}},
        {3, false, {WHITE, BLUE, GREEN, RED}},
        {4, false, {BLUE, WHITE, RED, GREEN}},
        {5, true, {RED, BLUE, GREEN, WHITE}},
        {6, true, {BLUE, RED, WHITE, GREEN}},
        {7, true, {WHITE, GREEN, BLUE, RED}},
        {8, true, {GREEN, WHITE, RED, BLUE}},
    };
    // Encoded once, so that the orientation tag is the only difference between the cases.
    const QByteArray landscape = encode(quadrants({400, 300}));
    for (const Case &c : cases) {
        const QString relative = save_item_attachment_file(1, with_exif_orientation(landscape, c.orientation));
        const QByteArray bytes = read_file(stored(relative));
        const JpegInfo info = inspect(bytes);
        EXPECT_FALSE(info.markers.contains(0xe1)) << "EXIF kept, orientation " << c.orientation;
        EXPECT_FALSE(info.markers.contains(0xfe)) << "comment kept, orientation " << c.orientation;
        // inspect() looks no further than SOS, so this searches the whole file for remains of the
        // EXIF header.
        EXPECT_FALSE(bytes.contains("Exif")) << c.orientation;

        QImageReader reader(stored(relative));
        // The pixels are already upright, so a tag left behind would make viewers turn the picture
        // a second time. The reader has no auto-transform, so read() returns the pixels exactly as
        // stored.
        EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), c.turned ? QSize(300, 400) : QSize(400, 300)) << c.orientation;
        expect_corners(image, c.upright, c.orientation);
    }
}

TEST_F(AttachmentsTest, PortraitPhonePhotoStoredLandscapeWithTagComesOutUprightAndShrunk)
{
    // 48 megapixels: beyond Qt's default allocation limit for a decoded image.
    const QByteArray photo = with_exif_orientation(encode(quadrants({8000, 6000})), 6);
    // If the photo were over the byte cap, the save would be refused for its size and the decoding
    // of a large canvas would go untested. At four bytes a pixel, 8000 x 6000 needs 192,000,000
    // bytes.
    ASSERT_LT(photo.size(), MAX_SOURCE_BYTES);
    const QString relative = save_attachment_file(3, photo);
    const QImage image = load(relative);
    // Upright the photo is 6000 x 8000, so the short side becomes 6000 * 2048 / 8000 = 1536.
    EXPECT_EQ(image.size(), QSize(1536, 2048));
    expect_corners(image, {BLUE, RED, WHITE, GREEN}, __LINE__);
}

TEST_F(AttachmentsTest, ConvertsAnyModeToThreeChannelRgb)
{
    // Fully transparent red: the alpha is dropped, the colour kept.
    QImage transparent(40, 30, QImage::Format_ARGB32);
    // Blending with black or white would move the red by far more than near() allows, so the
    // expected colour proves that the alpha was dropped without blending.
    transparent.fill(qRgba(200, 20, 20, 0));
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(128);
    QImage palette(40, 30, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(20, 20, 200)});
    palette.fill(0);
    struct Case {
        QImage source;
        QRgb colour;
    };
    for (const Case &c :
        {Case {transparent, qRgb(200, 20, 20)}, Case {grey, qRgb(128, 128, 128)}, Case {palette, qRgb(20, 20, 200)}}) {
        // PNG is used because it can carry alpha and a palette, which JPEG cannot. The source also
        // goes in by path here, and the stored name must end in .jpg whatever the source is
        // called.
        const QString source = write_source(QStringLiteral("source.png"), encode(c.source, "png"));
        const QString relative = save_item_attachment_file(2, source);
        EXPECT_TRUE(relative.endsWith(QStringLiteral(".jpg")));
        // The grey case depends on this check: a one-component greyscale JPEG would show the right
        // colour and still break the three-channel rule.
        EXPECT_EQ(inspect(read_file(stored(relative))).components, 3);
        const QImage image = load(relative);
        EXPECT_EQ(image.size(), QSize(40, 30));
        EXPECT_TRUE(near(image.pixel(20, 15), c.colour)) << std::hex << image.pixel(20, 15);
    }
}

TEST_F(AttachmentsTest, ColourProfileIsAppliedToThePixelsAndNotStored)
{
    QImage wide(40, 30, QImage::Format_RGB32);
    wide.fill(qRgb(40, 170, 60));
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QByteArray source = encode(wide);
    // 0xe2 is APP2, the segment that holds an ICC profile. Without it in the source, its absence
    // from the stored file would prove nothing.
    ASSERT_TRUE(inspect(source).markers.contains(0xe2)) << "the source carries its profile";

    const QString relative = save_item_attachment_file(3, source);
    EXPECT_FALSE(inspect(read_file(stored(relative))).markers.contains(0xe2));
    QImage decoded;
    decoded.loadFromData(source);
    // The expected colour is worked out apart from the save: the decoded pixel still has its
    // Display P3 numbers, and Qt maps them to sRGB.
    const QRgb expected = decoded.colorSpace().transformationToColorSpace(QColorSpace::SRgb).map(decoded.pixel(20, 15));
    EXPECT_TRUE(near(load(relative).pixel(20, 15), expected)) << std::hex << expected;
    // The converted colour must lie clearly away from the raw one, otherwise a save that merely
    // dropped the profile would pass the check above.
    EXPECT_FALSE(near(load(relative).pixel(20, 15), decoded.pixel(20, 15)));
}

TEST_F(AttachmentsTest, SizeCapIsExactlyTenMebibytesForFilesAndBytes)
{
    QByteArray at_cap = encode(quadrants({64, 48}));
    at_cap.append(QByteArray(MAX_SOURCE_BYTES - at_cap.size(), '\0'));  // after EOI: ignored by decoders
    // Pins the constant to 10 * 1024 * 1024, so changing the cap has to be a deliberate change
    // here too.
    ASSERT_EQ(at_cap.size(), 10'485'760);
    const QString file = write_source(QStringLiteral("at_cap.jpg"), at_cap);
    EXPECT_EQ(load(save_attachment_file(1, file)).size(), QSize(64, 48));
    EXPECT_EQ(load(save_attachment_file(1, at_cap)).size(), QSize(64, 48));

    // The two accepted saves created the store. It has to go so that the last check can show that
    // a refused save does not create it.
    QDir(store()).removeRecursively();
    const QByteArray over = at_cap + '\0';
    const QString over_file = write_source(QStringLiteral("over.jpg"), over);
    // One byte over the cap is 10,485,761 bytes, which still rounds to 10.0, so the message shows
    // the same number on both sides.
    const QString expected = QStringLiteral("照片檔過大（10.0MB），上限 10MB");
    EXPECT_EQ(validation_message([&] { save_attachment_file(1, over); }), expected);
    EXPECT_EQ(validation_message([&] { save_attachment_file(1, over_file); }), expected);
    EXPECT_EQ(validation_message([] { check_source_size(MAX_SOURCE_BYTES + 1); }), expected);
    EXPECT_FALSE(QFileInfo::exists(store()));
}

TEST_F(AttachmentsTest, HugeFileIsRefusedFromItsSizeWithoutBeingRead)
{
    // Sparse: 8 GiB on paper, nothing on disk. Reading it whole would not end well.
    const QString huge = write_source(QStringLiteral("huge.jpg"), encode(quadrants({16, 16})));
    // The cast comes before the shift because 8 << 30 does not fit a 32-bit int. The start of the
    // file is still a valid JPEG, so only the size can be the reason for refusal; 8 GiB divided by
    // 1 MiB gives the 8192.0 in the message.
    ASSERT_TRUE(QFile::resize(huge, qint64(8) << 30));
    EXPECT_EQ(validation_message([&] { save_transaction_attachment_file(1, huge); }),
        QStringLiteral("照片檔過大（8192.0MB），上限 10MB"));
    EXPECT_FALSE(QFileInfo::exists(store()));
}

TEST_F(AttachmentsTest, RefusesAGiganticCanvasBeforeDecodingIt)
{
    // A small JPEG whose frame header claims 11000 x 11000 pixels.
    QByteArray bytes = encode(quadrants({16, 16}));
    const qsizetype sof = bytes.indexOf("\xff\xc0");
    // indexOf() returns -1 when there is no baseline header, and the writes below would then land
    // in the wrong bytes.
    ASSERT_GT(sof, 0);
    // Behind the two marker bytes come the length (2) and precision (1), so the height sits at
    // offset 5 and the width at 7. The compressed data still describes 16 x 16, so the refusal has
    // to come from the header.
    qToBigEndian<quint16>(11000, bytes.data() + sof + 5);
    qToBigEndian<quint16>(11000, bytes.data() + sof + 7);
    EXPECT_EQ(validation_message([&] { save_item_attachment_file(1, bytes); }),
        QStringLiteral("照片像素過多（11000 × 11000），無法處理"));
    EXPECT_FALSE(QFileInfo::exists(store()));
}

// Content that cannot be decoded is a ValidationError, while a file that cannot be found is a
// RuntimeError.
TEST_F(AttachmentsTest, NotAnImageOrNoFileLeavesNothingBehind)
{
    const QString text = write_source(QStringLiteral("notes.jpg"), "This is not a photo.\n");
    EXPECT_THROW(save_transaction_attachment_file(5, text), ValidationError);
    EXPECT_THROW(save_transaction_attachment_file(5, QByteArray("GIF89a broken")), ValidationError);
    EXPECT_THROW(save_transaction_attachment_file(5, path(QStringLiteral("gone.jpg"))), RuntimeError);
    EXPECT_FALSE(QFileInfo::exists(store()));

    // With the store already present, the same failure must not leave an empty txn/5 folder or a
    // partial file either.
    QDir().mkpath(store());
    EXPECT_THROW(save_transaction_attachment_file(5, text), ValidationError);
    EXPECT_TRUE(store_entries().isEmpty());
}

TEST_F(AttachmentsTest, ParallelUploadsCreateTheSameFolderSafely)
{
    const QByteArray photo = encode(quadrants({64, 48}));
    constexpr int THREADS = 8;
    // Holds the threads until all eight have arrived, so they reach the creation of the store and
    // of folder 42 at nearly the same moment. The count must equal the number of threads, or they
    // wait forever.
    std::latch start(THREADS);
    // Sized beforehand so that each thread writes only its own slot and no lock is needed.
    std::vector<QString> results(THREADS);
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        // i is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // An exception leaving a thread would end the whole test program. It is turned into
            // text instead, which then fails the check for the "42/" prefix.
            try {
                results[i] = save_attachment_file(42, photo);
            } catch (const std::exception &error) {
                results[i] = QStringLiteral("failed: ") + QString::fromUtf8(error.what());
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    QSet<QString> names;
    for (const QString &relative : results) {
        EXPECT_TRUE(relative.startsWith(QStringLiteral("42/"))) << relative.toStdString();
        EXPECT_TRUE(QFile::exists(stored(relative)));
        names.insert(relative);
    }
    EXPECT_EQ(names.size(), THREADS);
    EXPECT_EQ(store_entries().size(), THREADS + 1);  // the folder and its files, no leftovers
}

TEST_F(AttachmentsTest, FourQuarterTurnsGiveTheFirstImageBack)
{
    const QString relative = save_item_attachment_file(9, encode(quadrants({400, 300})));
    const QString file = stored(relative);
    // The turn is clockwise and done in place: the bottom-left blue arrives at the top left and
    // the sides swap.
    rotate_image_file(file);
    QImage image = load(relative);
    EXPECT_EQ(image.size(), QSize(300, 400));
    expect_corners(image, {BLUE, RED, WHITE, GREEN}, __LINE__);
    // Three more turns complete the circle. The size must come back exactly, the colours within
    // the tolerance of near().
    for (int i = 0; i < 3; ++i)
        rotate_image_file(file);
    image = load(relative);
    EXPECT_EQ(image.size(), QSize(400, 300));
    expect_corners(image, {RED, GREEN, BLUE, WHITE}, __LINE__);
}

TEST_F(AttachmentsTest, RotationAppliesTheOrientationTagFirst)
{
    // Tagged "turn 90 clockwise to view": one manual turn more is a half turn of the pixels.
    const QString file
        = write_source(QStringLiteral("inbox.jpg"), with_exif_orientation(encode(quadrants({400, 300})), 6));
    // Viewed by its tag the picture is blue, red / white, green; a further clockwise turn gives
    // white, blue / green, red at 400 x 300. Ignoring the tag would give 300 x 400.
    rotate_image_file(file);
    const QByteArray bytes = read_file(file);
    EXPECT_FALSE(inspect(bytes).markers.contains(0xe1));
    QImageReader reader(file);
    const QImage image = reader.read();
    EXPECT_EQ(reader.transformation(), QImageIOHandler::TransformationNone);
    EXPECT_EQ(image.size(), QSize(400, 300));
    expect_corners(image, {WHITE, BLUE, GREEN, RED}, __LINE__);
}

// The failure types match those of saving: ValidationError for bad content, RuntimeError for a
// missing file. The bytes are compared because rotation works on the file itself, so a failed
// attempt must not truncate it.
TEST_F(AttachmentsTest, RotationFailuresLeaveTheFileAlone)
{
    const QString text = write_source(QStringLiteral("notes.jpg"), "not an image");
    EXPECT_THROW(rotate_image_file(text), ValidationError);
    EXPECT_EQ(read_file(text), QByteArray("not an image"));
    EXPECT_THROW(rotate_image_file(path(QStringLiteral("gone.jpg"))), RuntimeError);
}

TEST_F(AttachmentsTest, PathsOutsideTheStoreCountAsMissing)
{
    QDir().mkpath(store());
    // A real file is placed where the escaping paths lead, so a deletion that followed one of them
    // would be noticed below.
    const QString outside = write_source(QStringLiteral("outside.jpg"), encode(quadrants({8, 8})));
    const QString unsafe[] = {
        QString(),
        outside,  // absolute
        QStringLiteral("../outside.jpg"),
        QStringLiteral("7/../../outside.jpg"),
        QStringLiteral("..\\outside.jpg"),
        QStringLiteral("/etc/hostname"),
    };
    for (const QString &file_path : unsafe) {
        EXPECT_EQ(attachment_abs_path(file_path), QString()) << file_path.toStdString();
        EXPECT_NO_THROW(delete_attachment_file(file_path));
    }
    EXPECT_TRUE(QFile::exists(outside));

    EXPECT_EQ(attachment_abs_path(QStringLiteral("txn/3/a.jpg")), store() + QStringLiteral("/txn/3/a.jpg"));
    // Two dots inside a name are not a step to the parent folder, so a plain search for ".." would
    // refuse too much. Neither of these files exists: the function resolves a path without asking
    // whether something is there.
    EXPECT_EQ(attachment_abs_path(QStringLiteral("a..b.jpg")), store() + QStringLiteral("/a..b.jpg"));
}

// Deleting twice is allowed, also when the owner's folder does not exist, so callers need not
// check first. Only a path that exists but cannot be removed as a file is an error.
TEST_F(AttachmentsTest, DeleteRemovesOneFileAndIgnoresAMissingOne)
{
    const QString relative = save_attachment_file(4, encode(quadrants({8, 8})));
    delete_attachment_file(relative);
    EXPECT_FALSE(QFile::exists(stored(relative)));
    EXPECT_NO_THROW(delete_attachment_file(relative));
    EXPECT_NO_THROW(delete_attachment_file(QStringLiteral("99/never.jpg")));
    // A folder under a file's name is not a missing file.
    QDir().mkpath(stored(QStringLiteral("4/folder.jpg")));
    EXPECT_THROW(delete_attachment_file(QStringLiteral("4/folder.jpg")), RuntimeError);
}

TEST_F(AttachmentsTest, ClearAllRemovesEveryEntryButNotWhatLinksPointAt)
{
    EXPECT_EQ(clear_all_attachment_files(), 0);  // no folder yet

    const QByteArray photo = encode(quadrants({8, 8}));
    save_attachment_file(5, photo);
    save_transaction_attachment_file(5, photo);
    save_item_attachment_file(5, photo);
    write_source(QStringLiteral("attachments/stray.txt"), "stray");
    // Top-level entries are counted, not files: the folders 5, txn and item plus stray.txt make 4.
    // The store folder itself stays.
    EXPECT_EQ(clear_all_attachment_files(), 4);
    EXPECT_TRUE(QFileInfo(store()).isDir());
    EXPECT_TRUE(store_entries().isEmpty());

    // Links to a folder and a file outside, at the top and further down.
    QTemporaryDir outside;
    const QString kept = outside.filePath(QStringLiteral("kept.jpg"));
    // Opening the temporary QFile creates an empty file, which is closed again at the end of the
    // statement.
    QFile(kept).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside.path(), stored(QStringLiteral("linked_folder"))));
    ASSERT_TRUE(QFile::link(kept, stored(QStringLiteral("linked_file.jpg"))));
    save_attachment_file(6, photo);
    ASSERT_TRUE(QFile::link(outside.path(), stored(QStringLiteral("6/deeper"))));
    // Counted are linked_folder, linked_file.jpg and the folder 6. The link inside 6 goes with its
    // folder and adds nothing, and it must be removed as a link, not entered.
    EXPECT_EQ(clear_all_attachment_files(), 3);
    EXPECT_TRUE(store_entries().isEmpty());
    EXPECT_TRUE(QFile::exists(kept));
}

}  // namespace
}  // namespace tolvane::test
