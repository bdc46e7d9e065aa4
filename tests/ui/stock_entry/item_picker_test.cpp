/*
 * Exercises ItemPicker, which turns the text of a line edit into an item by exact SKU and offers a
 * completer list to choose from. The fixture stores two active items and one retired one, and puts
 * two line edits in a window so that focus can move between them. A picker loads its rows
 * asynchronously, so the tests build it, wait with wait_for_async(), and then type or read the
 * list. Results are read from a QSignalSpy on item_resolved, whose argument is an optional item
 * that is empty when nothing matched.
 */
#include "ui/stock_entry/item_picker.h"

#include "db/repository/repo_fixture.h"
#include "ui/kit/async.h"
#include "ui/kit/data_bus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace tolvane::test {
namespace {

using Resolved = std::optional<Item>;

// The stored items are part of the expectations below: match counts, list order and row counts all
// assume exactly these three, so another item here changes several tests.
class ItemPickerTest : public RepoTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before anything is written through repos(), and TearDown runs
        // in the opposite order.
        RepoTest::SetUp();
        Item battery = item(QStringLiteral("BAT-IP12"), QStringLiteral("iPhone 12 電池"));
        battery.spec = QStringLiteral("2815mAh");
        repos().item.add(battery);
        repos().item.add(item(QStringLiteral("LCD-01"), QStringLiteral("螢幕")));
        Item retired = item(QStringLiteral("FLX-OLD"), QStringLiteral("舊排線"));
        // A retired item separates the two ways of finding one: resolve() still returns it, while
        // the completer's list leaves it out.
        retired.is_active = false;
        repos().item.add(retired);

        _window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(_window.get());
        // Created without a parent; addWidget hands both edits to the window that owns the layout,
        // so they must not be deleted by hand.
        _edit = new QLineEdit;
        _other = new QLineEdit;
        layout->addWidget(_edit);
        layout->addWidget(_other);
    }

    void TearDown() override
    {
        // Destroying the window also destroys the edits and whatever is parented to them. That has
        // to happen while the repositories given to the pickers still exist.
        _window.reset();
        RepoTest::TearDown();
    }

    // Shown and focused, so typing opens the completer's list as it does for a user.
    void show_window()
    {
        _window->show();
        QApplication::setActiveWindow(_window.get());
        // An ASSERT in a helper returns from the helper alone. If the window does not become
        // active, the failure is recorded but the calling test carries on without focus in the
        // edit.
        ASSERT_TRUE(QTest::qWaitForWindowActive(_window.get()));
        _edit->setFocus();
    }

    // Reads the item out of emission number index, counted from 0. An empty optional comes back as
    // nullopt, so "announced, but nothing found" can be compared directly; the caller must first
    // make sure that the emission exists.
    static std::optional<QString> sku_of(const QSignalSpy &spy, int index)
    {
        const auto item = spy.at(index).at(0).value<Resolved>();
        return item ? std::optional<QString>(item->sku) : std::nullopt;
    }

    // Flattens the list to one string per row, the visible label and then the SKU held under
    // ITEM_PICKER_SKU_ROLE, such as "螢幕 · LCD-01 | LCD-01". It reads the completer's source model,
    // not its filtered completions, so a prefix typed earlier does not shorten the result.
    QStringList completer_rows(ItemPicker &picker)
    {
        QStringList rows;
        const QAbstractItemModel *model = picker.completer()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            rows << index.data().toString() + QStringLiteral(" | ") + index.data(ITEM_PICKER_SKU_ROLE).toString();
        }
        return rows;
    }

    // Sole owner of the widget tree. The two raw pointers below point into it and dangle once it
    // is reset.
    std::unique_ptr<QWidget> _window;
    QLineEdit *_edit = nullptr;
    QLineEdit *_other = nullptr;
};

TEST_F(ItemPickerTest, ResolvesTheTrimmedTextByExactSkuOnly)
{
    auto *picker = new ItemPicker(repos(), _edit);
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    QSignalSpy spy(picker, &ItemPicker::item_resolved);
    // An empty sku means that the text must resolve to nothing. Surrounding blanks and control
    // characters are stripped before the lookup, but the rest must equal a stored SKU: "BAT-IP1"
    // is a mere prefix of BAT-IP12 and finds nothing.
    const struct {
        QString text;
        std::optional<QString> sku;
    } cases[] = {
        {QStringLiteral("  BAT-IP12 \t"), QStringLiteral("BAT-IP12")},
        {QStringLiteral("\x1d"
                        "LCD-01\x1c\r\n"),
            QStringLiteral("LCD-01")},  // scanner separators
        {QStringLiteral("FLX-OLD"), QStringLiteral("FLX-OLD")},  // retired, still found
        {QStringLiteral("bat-ip12"), std::nullopt},  // case matters
        {QStringLiteral("iPhone 12 電池"), std::nullopt},  // a name is no SKU
        {QStringLiteral("BAT-IP1"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        _edit->setText(c.text);
        const Resolved returned = picker->resolve();
        // Has to be an ASSERT, since sku_of() reads emission 0 next. The count of one also shows
        // that setText() announces nothing by itself and that resolve() announces once.
        ASSERT_EQ(spy.count(), 1) << c.text.toStdString() << ": blank and unknown still announce";
        EXPECT_EQ(sku_of(spy, 0), c.sku) << c.text.toStdString();
        EXPECT_EQ(returned ? std::optional<QString>(returned->sku) : std::nullopt, c.sku);
        // Emptied so that the count of one and index 0 hold for the next case too.
        spy.clear();
    }
    _edit->setText(QStringLiteral("FLX-OLD"));
    // The caller gets the retired item with its flag intact and can decide for itself what to do
    // with it.
    EXPECT_FALSE(picker->resolve()->is_active);
}

TEST_F(ItemPickerTest, ListsActiveItemsByNameAndMatchesAnyPartIgnoringCase)
{
    auto *picker = new ItemPicker(repos(), _edit);
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    // Rows are the name, the spec and the SKU joined by " · ". LCD-01 has no spec, so that part
    // goes together with its separator instead of leaving a gap.
    EXPECT_EQ(completer_rows(*picker),
        (QStringList {QStringLiteral("iPhone 12 電池 · 2815mAh · BAT-IP12 | BAT-IP12"),
            QStringLiteral("螢幕 · LCD-01 | LCD-01")}));
    QCompleter *completer = picker->completer();
    EXPECT_EQ(completer->maxVisibleItems(), 12);
    // Matches are counted per row over the whole label: "12" occurs in both the name and the SKU
    // of the battery and still counts once, "·" is in both labels, and "FLX" finds nothing because
    // the retired item has no row.
    const struct {
        const char16_t *typed;
        int matches;
    } cases[] = {{u"2815", 1}, {u"bat-ip", 1}, {u"12", 1}, {u"·", 2}, {u"FLX", 0}, {u"幕", 1}};
    for (const auto &c : cases) {
        // Setting the prefix filters the completions directly, so no window or popup is needed
        // here.
        completer->setCompletionPrefix(QString::fromUtf16(c.typed));
        EXPECT_EQ(completer->completionCount(), c.matches) << QString::fromUtf16(c.typed).toStdString();
    }

    // New and retired items show after a reload.
    repos().item.add(item(QStringLiteral("CAM-02"), QStringLiteral("相機")));
    repos().item.deactivate(*repos().item.get_by_sku(QStringLiteral("LCD-01"))->id);
    // An explicit reload, because writing through the repository does not by itself tell the
    // picker that the rows are stale.
    picker->reload();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(completer_rows(*picker),
        (QStringList {QStringLiteral("iPhone 12 電池 · 2815mAh · BAT-IP12 | BAT-IP12"),
            QStringLiteral("相機 · CAM-02 | CAM-02")}));
}

TEST_F(ItemPickerTest, ChoosingFromTheListWritesTheBareSkuAndResolvesOnce)
{
    auto *picker = new ItemPicker(repos(), _edit);
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    QSignalSpy spy(picker, &ItemPicker::item_resolved);
    show_window();
    // "2815" is part of the battery's spec and of no SKU, so the text written later can only have
    // come from the chosen row.
    QTest::keyClicks(_edit, QStringLiteral("2815"));
    QAbstractItemView *popup = picker->completer()->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(spy.count(), 0) << "opening the list is no end of editing";

    // While the list is open it receives the keys, hence the popup as target. Down moves onto the
    // first row; Return without it would choose nothing.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(_edit->text(), QStringLiteral("BAT-IP12"));
    // Exactly one: choosing a row and pressing Return in the same step must not announce the item
    // twice.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(sku_of(spy, 0), QStringLiteral("BAT-IP12"));
}

TEST_F(ItemPickerTest, EnterWhileTheListIsOpenLooksNoFragmentUp)
{
    auto *picker = new ItemPicker(repos(), _edit);
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    QSignalSpy spy(picker, &ItemPicker::item_resolved);
    show_window();
    QAbstractItemView *popup = picker->completer()->popup();
    // Both texts open the list without being a stored SKU. The second differs from BAT-IP12 in
    // case alone, which the list ignores and the exact lookup does not.
    for (const QString &typed : {QStringLiteral("2815"), QStringLiteral("bat-ip12")}) {
        _edit->clear();
        QTest::keyClicks(_edit, typed);
        ASSERT_TRUE(popup->isVisible()) << typed.toStdString();
        // No row is highlighted, so this Return just closes the list: nothing is announced and the
        // typed text stays as it is.
        QTest::keyClick(popup, Qt::Key_Return);
        EXPECT_EQ(spy.count(), 0) << typed.toStdString();
        EXPECT_EQ(_edit->text(), typed);

        // The list is closed now: Enter resolves what is typed, here nothing.
        ASSERT_FALSE(popup->isVisible());
        // The second Return goes to the edit itself and ends the editing, which announces an empty
        // result.
        QTest::keyClick(_edit, Qt::Key_Return);
        ASSERT_EQ(spy.count(), 1) << typed.toStdString();
        EXPECT_EQ(sku_of(spy, 0), std::nullopt);
        spy.clear();
    }
}

TEST_F(ItemPickerTest, AScannedSkuResolvesOnItsEnterThoughTheListShowsIt)
{
    // Set up as for a barcode scanner, which types the code and then Enter. The typed text is a
    // full SKU, so a single Return has to close the list and resolve, unlike the fragments in the
    // test above.
    auto *picker = new ItemPicker(
        repos(), _edit, {.trigger = ItemPickerOptions::Trigger::return_pressed, .select_all_on_resolve = true});
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    QSignalSpy spy(picker, &ItemPicker::item_resolved);
    show_window();
    QAbstractItemView *popup = picker->completer()->popup();
    QTest::keyClicks(_edit, QStringLiteral("LCD-01"));
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(sku_of(spy, 0), QStringLiteral("LCD-01"));
    EXPECT_EQ(_edit->selectedText(), QStringLiteral("LCD-01")) << "the next scan replaces it";

    // The next scan types over the selection.
    QTest::keyClicks(_edit, QStringLiteral("BAT-IP12"));
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Return);
    // The spy is not cleared between the scans, so the second result is emission 1.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(sku_of(spy, 1), QStringLiteral("BAT-IP12"));
}

TEST_F(ItemPickerTest, LeavingTheFieldResolvesOnlyWithTheEditingFinishedTrigger)
{
    // One picker per trigger, each on its own edit, so that moving the focus to and fro leaves
    // each field once.
    auto *on_finish = new ItemPicker(repos(), _edit);
    auto *on_return = new ItemPicker(repos(), _other, {.trigger = ItemPickerOptions::Trigger::return_pressed});
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    QSignalSpy finish_spy(on_finish, &ItemPicker::item_resolved);
    QSignalSpy return_spy(on_return, &ItemPicker::item_resolved);
    show_window();

    QTest::keyClicks(_edit, QStringLiteral("FLX-OLD"));  // retired: not listed, so no list opens
    ASSERT_FALSE(on_finish->completer()->popup()->isVisible());
    // Losing the focus makes the line edit emit editingFinished, the trigger used when no options
    // are given.
    _other->setFocus();
    ASSERT_EQ(finish_spy.count(), 1);
    EXPECT_EQ(sku_of(finish_spy, 0), QStringLiteral("FLX-OLD"));

    QTest::keyClicks(_other, QStringLiteral("FLX-OLD"));
    _edit->setFocus();
    EXPECT_EQ(return_spy.count(), 0);
    // Return is sent straight to the field, which no longer has the focus. The one announcement
    // shows that the silence before it came from the trigger and not from a picker that does not
    // work.
    QTest::keyClick(_other, Qt::Key_Return);
    EXPECT_EQ(return_spy.count(), 1);
}

TEST_F(ItemPickerTest, ReloadsOnShowOnlyAfterADataChange)
{
    auto *picker = new ItemPicker(repos(), _edit);
    ASSERT_TRUE(wait_for_async()) << "the rows load on a worker";
    // Two rows, since the retired item is not listed; after the announced change there must be
    // three.
    const int before = picker->completer()->model()->rowCount();
    repos().item.add(item(QStringLiteral("NEW-1"), QStringLiteral("新料")));
    picker->reload_if_changed();
    // Waiting here matters although no load is expected: a reload started by mistake would finish
    // before the count is checked.
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(picker->completer()->model()->rowCount(), before) << "no change was announced";
    Q_EMIT data_bus().changed();
    picker->reload_if_changed();
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(picker->completer()->model()->rowCount(), before + 1);
}

}  // namespace
}  // namespace tolvane::test
