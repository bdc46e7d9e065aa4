/*
 * Covers the photo inbox from its text helpers up to the grid of tiles and the picker dialog.
 * Photos are staged as real files with set modification times, because the grid orders its tiles
 * by age, newest first. Thumbnails are decoded by a worker and then cached, so tests check icons
 * before and after waiting for it. The picker wraps a grid with tick boxes and hands over the
 * ticked paths only when they are assigned.
 */
#include "ui/photos/photo_inbox.h"

#include "support/test_env.h"
#include "ui/kit/async.h"
#include "ui/photos/photo_upload.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <utime.h>

namespace tolvane::test {
namespace {

// All staged photos share this plain picture, so tests tell them apart by path and time, not by
// content.
QByteArray jpeg(QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Sets access and modification time alike, in seconds since the epoch. The path is first encoded
// the way the file system expects it.
void set_mtime(const QString &path, qint64 at)
{
    utimbuf times {time_t(at), time_t(at)};
    ::utime(QFile::encodeName(path).constData(), &times);
}

TEST(PhotoInboxHelpers, RetentionTextToneAndCaptions)
{
    // Whole units are rounded down: 3599 seconds give 59 minutes and 7201 give 2 hours. Below one
    // minute the text stays at 1, and from 0 down it says the photo is about to be cleared. The
    // warning tone holds up to and including 7200 seconds.
    const struct {
        qint64 left;
        QString text;
        QString tone;
    } cases[] = {
        {3600, QStringLiteral("剩 1 小時"), "warning"},
        {3599, QStringLiteral("剩 59 分鐘"), "warning"},
        {30, QStringLiteral("剩 1 分鐘"), "warning"},
        {0, QStringLiteral("即將清除"), "warning"},
        {-5, QStringLiteral("即將清除"), "warning"},
        {7200, QStringLiteral("剩 2 小時"), "warning"},
        {7201, QStringLiteral("剩 2 小時"), "neutral"},
        {86'400, QStringLiteral("剩 24 小時"), "neutral"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(format_retention(c.left), c.text) << c.left;
        EXPECT_EQ(retention_tone(c.left), c.tone) << c.left;
    }
    // Built from local time and shown in local time, so the result does not depend on the
    // machine's time zone.
    const qint64 at = QDateTime(QDate(2026, 7, 3), QTime(9, 5)).toSecsSinceEpoch();
    EXPECT_EQ(staged_label(at), QStringLiteral("手機上傳 \u00B7 07/03 09:05"));
    EXPECT_EQ(inbox_count_caption(4), QStringLiteral("收件匣有 4 張待指派的照片"));
    QWidget grid;
    std::unique_ptr<QScrollArea> scroll(inbox_scroll_area(&grid));
    EXPECT_EQ(scroll->objectName(), "inboxScroll");
    EXPECT_TRUE(scroll->widgetResizable());
    // A scroll area owns its widget and would delete it, but this one lives on the stack, so it is
    // taken back before the scroll area goes.
    scroll->takeWidget();
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // A file that does not exist gets the current time rather than 0, so it does not look long
    // expired.
    EXPECT_GE(photo_mtime(QStringLiteral("/nonexistent/x.jpg")), before);
}

class PhotoInboxGridTest : public DataDirTest {
protected:
    // Stages n photos and returns their paths from oldest to newest, the reverse of the grid's
    // order. Photos saved in quick succession could share a time, so each gets its own: with n = 9
    // the first is 900 seconds old and the last 100.
    QStringList stage(int n)
    {
        QStringList paths;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int i = 0; i < n; ++i) {
            paths << save_pending_photo(jpeg());
            set_mtime(paths.last(), now - 100 * (n - i));  // the last one newest
        }
        return paths;
    }
};

TEST_F(PhotoInboxGridTest, LaysOutFourPerRowNewestFirst)
{
    const QStringList staged = stage(9);
    PhotoInboxGrid grid(nullptr, false);
    ASSERT_EQ(grid.count(), 9);
    EXPECT_EQ(grid.paths().first(), staged.last());
    QList<int> per_row(3, 0);
    for (int i = 0; i < 9; ++i) {
        int row, column, rs, cs;
        // The position is read from the layout itself, since widget geometry would need a shown
        // window.
        grid.grid_layout()->getItemPosition(grid.grid_layout()->indexOf(grid.tile(i)), &row, &column, &rs, &cs);
        ++per_row[row];
        EXPECT_EQ(column, i % 4);
    }
    // Nine photos at four to a row fill two rows and leave one over.
    EXPECT_EQ(per_row, (QList<int> {4, 4, 1}));
    EXPECT_EQ(grid.tile(0)->objectName(), "attachmentRow");
    EXPECT_TRUE(grid.checked_paths().isEmpty());

    // Delete asks nothing and refreshes at once.
    QSignalSpy changed(&grid, &PhotoInboxGrid::changed);
    grid.tile(0)->findChild<QPushButton *>("inboxDelete")->click();
    EXPECT_EQ(grid.count(), 8);
    // Tile 0 is the newest photo, which is the last one staged.
    EXPECT_FALSE(QFile::exists(staged.last()));
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(PhotoInboxGridTest, ThumbnailClicksFlipTheTick)
{
    stage(2);
    // The second argument turns on ticking, so that a click on a thumbnail selects it.
    PhotoInboxGrid grid(nullptr, true);
    QSignalSpy selection(&grid, &PhotoInboxGrid::selection_changed);
    QPushButton *thumb = grid.tile(1)->findChild<QPushButton *>("thumbButton");
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->toolTip(), QStringLiteral("點擊選取 / 取消選取"));
    thumb->click();
    EXPECT_EQ(grid.checked_paths(), QStringList {grid.paths()[1]});
    EXPECT_TRUE(grid.tile(1)->property("selected").toBool());
    thumb->click();
    EXPECT_TRUE(grid.checked_paths().isEmpty());
    EXPECT_FALSE(grid.tile(1)->property("selected").toBool());
    // One signal per flip: one for the tick, one for clearing it.
    EXPECT_EQ(selection.size(), 2);
    grid.tick(0)->setChecked(true);
    grid.refresh();  // ticks reset
    EXPECT_TRUE(grid.checked_paths().isEmpty());
}

TEST_F(PhotoInboxGridTest, ThumbnailsArriveFromAWorkerAndAGoneGridTakesNone)
{
    // Files of their own: nothing of them is cached yet.
    stage(5);
    {
        PhotoInboxGrid grid(nullptr, false);
        ASSERT_EQ(grid.count(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(grid.tile(i)->findChild<QPushButton *>("thumbButton")->icon().isNull()) << i;
        ASSERT_TRUE(wait_for_async());
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(grid.tile(i)->findChild<QPushButton *>("thumbButton")->icon().isNull()) << i;
        // Shown again, they come from the cache at once.
        PhotoInboxGrid again(nullptr, false);
        // Checked without waiting, so the icon must have been there when the grid was built.
        EXPECT_FALSE(again.tile(0)->findChild<QPushButton *>("thumbButton")->icon().isNull());
    }
    // These three are new and not yet cached, so the grid below is destroyed while their
    // thumbnails may still be in the works. The late results must be dropped without touching it.
    stage(3);
    {
        PhotoInboxGrid closed(nullptr, false);
    }
    EXPECT_TRUE(wait_for_async());
}

TEST_F(PhotoInboxGridTest, RotationShowsTheTurnedPhoto)
{
    const QString path = stage(1).first();
    set_mtime(path, QDateTime::currentSecsSinceEpoch() - 50);
    {
        QImage wide(120, 40, QImage::Format_RGB32);
        // Three times as wide as tall, so a quarter turn shows in the icon's proportions.
        wide.fill(Qt::red);
        wide.save(path, "JPEG");
        // Saving moved the modification time to now, so it is set back again.
        set_mtime(path, QDateTime::currentSecsSinceEpoch() - 50);
    }
    PhotoInboxGrid grid(nullptr, false);
    ASSERT_TRUE(wait_for_async());
    // An icon without sizes gives an invalid QSize here, which the isValid check below turns into
    // a failure.
    const QSize before = grid.tile(0)->findChild<QPushButton *>("thumbButton")->icon().availableSizes().value(0);
    grid.tile(0)->findChild<QPushButton *>("inboxRotate")->click();
    ASSERT_TRUE(wait_for_async());
    // The tile is looked up again instead of kept from before, as the rotation may have replaced
    // it.
    const QIcon after = grid.tile(0)->findChild<QPushButton *>("thumbButton")->icon();
    const QSize rotated = after.availableSizes().value(0);
    ASSERT_TRUE(before.isValid() && rotated.isValid());
    EXPECT_GT(before.width(), before.height());
    EXPECT_LT(rotated.width(), rotated.height());
}

TEST_F(PhotoInboxGridTest, PickerGivesTicksOnlyWhenAssigned)
{
    PhotoInboxPicker empty_picker;
    // The picker is never shown, so isVisible would be false for every part; isHidden tells what
    // the picker itself has hidden.
    EXPECT_FALSE(empty_picker.empty_label()->isHidden());
    EXPECT_TRUE(empty_picker.scroll_area()->isHidden());
    EXPECT_FALSE(empty_picker.phone_button()->isHidden());

    stage(3);
    PhotoInboxPicker picker;
    EXPECT_TRUE(picker.empty_label()->isHidden());
    EXPECT_EQ(picker.count_label()->text(), QStringLiteral("已選 0 張"));
    EXPECT_FALSE(picker.assign_button()->isEnabled());
    // The tooltip explains why the button is off and disappears once something is ticked.
    EXPECT_EQ(picker.assign_button()->toolTip(), QStringLiteral("先點選要指派的照片"));
    picker.grid()->tick(0)->setChecked(true);
    picker.grid()->tick(2)->setChecked(true);
    EXPECT_EQ(picker.count_label()->text(), QStringLiteral("已選 2 張"));
    EXPECT_TRUE(picker.assign_button()->isEnabled());
    EXPECT_TRUE(picker.assign_button()->toolTip().isEmpty());
    picker.reject();
    // Two photos were ticked, yet rejecting gives none of them.
    EXPECT_TRUE(picker.selected().isEmpty());

    // Runs once pick_from_inbox has opened its modal picker, ticks one photo and assigns it, which
    // ends the blocking call.
    QTimer::singleShot(0, [] {
        auto *open = qobject_cast<PhotoInboxPicker *>(QApplication::activeModalWidget());
        if (!open)
            return;
        open->grid()->tick(1)->setChecked(true);
        open->assign_button()->click();
    });
    const QStringList chosen = pick_from_inbox(nullptr);
    ASSERT_EQ(chosen.size(), 1);
    // The same with a tick but no assignment: closing the window must count as choosing nothing.
    QTimer::singleShot(0, [] {
        if (auto *open = QApplication::activeModalWidget()) {
            qobject_cast<PhotoInboxPicker *>(open)->grid()->tick(0)->setChecked(true);
            open->close();
        }
    });
    EXPECT_TRUE(pick_from_inbox(nullptr).isEmpty());
}

}  // namespace
}  // namespace tolvane::test
