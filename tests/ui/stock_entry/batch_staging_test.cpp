/*
 * Drives BatchStaging, a controller that gathers form entries in a table and submits them
 * together, through a small stand-alone form. The fixture supplies its callbacks: collect reads
 * _form, commit writes to the database, and fill, clear and status append to _log. A test stages
 * entries, acts through a method or a button, then compares the entries, the table, the stored
 * rows and the exact order of the log. SKUs in _failing make their commit throw halfway, which
 * shows whether each entry is written or rolled back on its own.
 */
#include "ui/stock_entry/batch_staging.h"

#include "db/repository/repo_fixture.h"
#include "ui/kit/data_bus.h"
#include "ui/widgets/sections.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace tolvane::test {
namespace {

// The staged value. The controller is a template over it and gets its texts through the cells and
// entry_label callbacks.
struct Entry {
    QString sku;
    QString name;
};

// A screen around the controller: a one-field "form", a log of what the
// controller asked of it, and a commit that writes an item in two steps inside
// one unit of work.
class BatchStagingTest : public RepoTest {
protected:
    // The base fixture is set up first, since the commit callback works through repos().
    void SetUp() override
    {
        RepoTest::SetUp();
        _screen = std::make_unique<QWidget>();
        _staging = new BatchStaging<Entry>(_screen.get(),
            {.columns = {{QStringLiteral("SKU")}, {QStringLiteral("品名"), true}},
                .noun = QStringLiteral("進貨"),
                .success_hint = QStringLiteral("需要條碼標籤請到「標籤列印」。")},
            {.collect =
                    [this] {
                        // Throwing is how the form refuses its input: the controller turns the
                        // error into a status message and stages nothing.
                        if (_form.sku.isEmpty())
                            throw ValidationError(QStringLiteral("請輸入 SKU"));
                        return _form;
                    },
                .commit = [this](const Entry &entry) { commit(entry); },
                .cells =
                    [](const Entry &entry) {
                        return QStringList {entry.sku, entry.name};
                    },
                .fill = [this](const Entry &entry) { _log << QStringLiteral("fill ") + entry.sku; },
                .clear =
                    [this] {
                        // Emptying _form makes a clear visible to the tests, and a later collect
                        // without new input then throws.
                        _form = {};
                        _log << QStringLiteral("clear");
                        _staging->count();  // the controller is usable while clearing
                    },
                .status = [this](const QString &message,
                              bool ok) { _log << (ok ? QStringLiteral("ok: ") : QStringLiteral("error: ")) + message; },
                .entry_label =
                    [](const Entry &entry) {
                        // Names the failed entry in the submit message, as in 「螢幕」: 庫存不足.
                        return entry.name;
                    }});
        auto *layout = new QVBoxLayout(_screen.get());
        _staging->add_to_layout(layout);
    }

    // The screen goes before the base fixture is torn down, because the callbacks behind its
    // widgets use repos().
    void TearDown() override
    {
        _screen.reset();
        RepoTest::TearDown();
    }

    // Writes a category and then an item in one unit of work. The throw sits between the two, so a
    // failing SKU has already added a category, and only the rollback of the uncommitted unit
    // takes it away again.
    void commit(const Entry &entry)
    {
        UnitOfWork unit = repos().unit_of_work();
        repos().category.add(Category {QStringLiteral("分類 ") + entry.sku});
        if (_failing.contains(entry.sku))
            throw ValidationError(QStringLiteral("庫存不足"));
        repos().item.add(item(entry.sku, entry.name));
        unit.commit();
    }

    // A failed assertion here returns from this helper only, and the calling test goes on. After a
    // successful add, clear has emptied _form, so a test that edits next must fill it again.
    void stage(const QString &sku, const QString &name)
    {
        _form = {sku, name};
        ASSERT_TRUE(_staging->add_current());
    }

    QStringList staged_skus() const
    {
        QStringList skus;
        for (const Entry &entry : _staging->entries())
            skus << entry.sku;
        return skus;
    }

    // Leaves out the last column, which holds the remove button as a cell widget and not as text.
    QStringList table_row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < _staging->table->columnCount() - 1; ++column)
            texts << _staging->table->item(row, column)->text();
        return texts;
    }

    // Gives null for a row outside the table, so callers must ask only for rows that exist.
    QPushButton *remove_button(int row) const
    {
        return qobject_cast<QPushButton *>(_staging->table->cellWidget(row, _staging->table->columnCount() - 1));
    }

    QString last_log() const { return _log.isEmpty() ? QString() : _log.last(); }

    std::unique_ptr<QWidget> _screen;
    BatchStaging<Entry> *_staging = nullptr;
    Entry _form;
    // SKUs whose commit throws. Changing the set between two submits lets the same entry fail
    // first and succeed later.
    QSet<QString> _failing;
    QStringList _log;
};

TEST_F(BatchStagingTest, ShowsTheCardAndSubmitButtonOnlyWhileSomethingIsStaged)
{
    QTableWidget *table = _staging->table;
    // Two configured columns become four: a running number is put in front and the action column
    // behind.
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("#"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("品名"));
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("操作"));
    EXPECT_EQ(_staging->card->title_label()->text(), QStringLiteral("批次暫存"));
    // Applied both before the first add and after the last removal, so an emptied batch must look
    // just like a fresh one.
    const auto expect_empty = [&] {
        // Asks for isHidden and not isVisible, because the screen is never shown and a child of an
        // unshown parent counts as not visible whatever its own state.
        EXPECT_TRUE(_staging->card->isHidden());
        EXPECT_TRUE(_staging->submit_button->isHidden());
        EXPECT_FALSE(_staging->submit_button->isEnabled());
        EXPECT_EQ(_staging->submit_button->text(), QStringLiteral("送出全部 (0 筆)"));
    };
    expect_empty();
    EXPECT_EQ(_staging->edit_buttons(),
        (QList<QPushButton *> {_staging->save_button, _staging->update_button, _staging->cancel_button}));
    EXPECT_FALSE(_staging->save_button->isHidden());
    EXPECT_TRUE(_staging->update_button->isHidden());
    EXPECT_TRUE(_staging->cancel_button->isHidden());

    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    EXPECT_FALSE(_staging->card->isHidden());
    EXPECT_FALSE(_staging->submit_button->isHidden());
    EXPECT_TRUE(_staging->submit_button->isEnabled());
    EXPECT_EQ(_staging->submit_button->text(), QStringLiteral("送出全部 (2 筆)"));
    ASSERT_EQ(table->rowCount(), 2);
    // The number column counts from 1, so the row at index 1 shows 2.
    EXPECT_EQ(table_row(1), (QStringList {QStringLiteral("2"), QStringLiteral("B-2"), QStringLiteral("螢幕")}));
    EXPECT_EQ(table->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(remove_button(1)->toolTip(), QStringLiteral("刪除此筆"));

    _staging->remove(5);  // outside: ignored
    EXPECT_EQ(_staging->count(), 2);
    // After the first removal B-2 moves up to index 0, so removing 0 twice empties the batch.
    _staging->remove(0);
    _staging->remove(0);
    expect_empty();
}

TEST_F(BatchStagingTest, AddReportsAFailedFormAndClearsBeforeItsSuccessMessage)
{
    // A name without a SKU makes collect throw. The log must then hold the error alone, since a
    // clear would have cost the user the input.
    _form = {QString(), QStringLiteral("電池")};
    EXPECT_FALSE(_staging->add_current());
    EXPECT_EQ(_log, QStringList {QStringLiteral("error: 加入進貨失敗：請輸入 SKU")});
    EXPECT_EQ(_staging->count(), 0);
    EXPECT_EQ(_form.name, QStringLiteral("電池")) << "the form keeps the input";

    _log.clear();
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    // The form is cleared first, which leaves the message as the last thing set.
    EXPECT_EQ(_log,
        (QStringList {QStringLiteral("clear"),
            QStringLiteral("ok: 已加入批次,共 1 筆 —— 繼續輸入下一筆,或按「送出全部」一次送出。")}));

    // The save button is wired to it.
    _form = {QStringLiteral("B-2"), QStringLiteral("螢幕")};
    _staging->save_button->click();
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("A-1"), QStringLiteral("B-2")}));
}

TEST_F(BatchStagingTest, EditingReplacesTheEntryInPlaceAndCancelKeepsIt)
{
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    _log.clear();

    // Emits the table's own signal, so the connection from a cell click to editing is covered too.
    // Index 1 appears to the user as entry 2.
    _staging->table->cellClicked(1, 2);
    EXPECT_EQ(_staging->editing_index(), 1);
    EXPECT_EQ(_log,
        (QStringList {QStringLiteral("fill B-2"),
            QStringLiteral("ok: 編輯中:第 2 筆 —— 修改後按「✓ 更新此筆」儲存,或按「取消編輯」放棄變更。")}));
    EXPECT_TRUE(_staging->save_button->isHidden());
    EXPECT_FALSE(_staging->update_button->isHidden());
    EXPECT_FALSE(_staging->cancel_button->isHidden());

    // fill only writes to the log in this fixture, so the test sets _form itself. An empty one
    // makes collect throw during the update.
    _form = {};
    _staging->update_current();
    EXPECT_EQ(last_log(), QStringLiteral("error: 更新失敗：請輸入 SKU"));
    EXPECT_EQ(_staging->editing_index(), 1) << "a failed update stays in edit mode";

    // Three entries are staged, so 3 is the first index past the end.
    _staging->row_clicked(3);  // outside: ignored
    EXPECT_EQ(_staging->editing_index(), 1);

    _form = {QStringLiteral("B-9"), QStringLiteral("螢幕總成")};
    _log.clear();
    _staging->update_current();
    EXPECT_EQ(_log, (QStringList {QStringLiteral("clear"), QStringLiteral("ok: 已更新該筆暫存。")}));
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("A-1"), QStringLiteral("B-9"), QStringLiteral("C-3")}));
    EXPECT_EQ(table_row(1), (QStringList {QStringLiteral("2"), QStringLiteral("B-9"), QStringLiteral("螢幕總成")}));
    EXPECT_EQ(_staging->editing_index(), std::nullopt);
    EXPECT_FALSE(_staging->save_button->isHidden());
    EXPECT_TRUE(_staging->update_button->isHidden());

    _staging->row_clicked(0);
    // This input must be dropped by the cancel, leaving A-1 at the head of the list.
    _form = {QStringLiteral("X"), QStringLiteral("X")};
    _log.clear();
    _staging->cancel_button->click();
    EXPECT_EQ(_log, (QStringList {QStringLiteral("clear"), QStringLiteral("ok: 已取消編輯。")}));
    EXPECT_EQ(staged_skus().first(), QStringLiteral("A-1"));
    EXPECT_EQ(_staging->editing_index(), std::nullopt);
}

TEST_F(BatchStagingTest, RemovingKeepsEditingTheSameEntry)
{
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    _staging->row_clicked(2);
    _log.clear();

    // Removing a row before the edited one moves the later entries up, so the editing index must
    // follow C-3 from 2 to 1. Left at 2, it would point past the two entries that remain.
    remove_button(0)->click();
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("B-2"), QStringLiteral("C-3")}));
    EXPECT_EQ(_staging->editing_index(), 1) << "still C-3, now at row 2";
    EXPECT_EQ(_log, QStringList {QStringLiteral("ok: 已刪除一筆,暫存剩 2 筆。")}) << "the form is not cleared";
    // Rows are renumbered after a removal: C-3 showed 3 before and shows 2 now.
    EXPECT_EQ(table_row(1).first(), QStringLiteral("2"));

    _staging->remove(0);  // before the edited one again
    EXPECT_EQ(_staging->editing_index(), 0);
    _log.clear();
    remove_button(0)->click();  // the edited entry itself
    EXPECT_EQ(_staging->editing_index(), std::nullopt);
    EXPECT_EQ(_log, (QStringList {QStringLiteral("clear"), QStringLiteral("ok: 已刪除一筆,暫存剩 0 筆。")}));
    EXPECT_FALSE(_staging->save_button->isHidden());
}

TEST_F(BatchStagingTest, ASubmitWritesTheGoodEntriesOnceAndKeepsTheFailedOne)
{
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    // The spy counts the broadcasts, while this slot logs them so that their order against the
    // status message can be checked. With _screen as the context, the connection ends when the
    // screen is destroyed, before the captured fixture goes.
    QObject::connect(&data_bus(), &DataBus::changed, _screen.get(), [this] { _log << QStringLiteral("reload"); });
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    // The failing entry sits in the middle, so the submit has to go on past it: A-1 and C-3 are
    // written, giving 2 of 3 sent and 1 kept.
    _failing = {QStringLiteral("B-2")};
    // C-3 is being edited when it is sent, so edit mode must end with it even though the form
    // keeps its content.
    _staging->row_clicked(2);
    _log.clear();

    _staging->submit_button->click();
    // The whole batch causes one broadcast, not one for each written entry.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(_log,
        (QStringList {QStringLiteral("reload"),
            QStringLiteral("error: 已送出 2/3 筆;1 筆失敗保留在暫存區。首筆錯誤:「螢幕」: 庫存不足")}))
        << "screens reload before the message; the form is not cleared";
    EXPECT_EQ(staged_skus(), QStringList {QStringLiteral("B-2")});
    EXPECT_EQ(_staging->editing_index(), std::nullopt);
    EXPECT_EQ(_staging->submit_button->text(), QStringLiteral("送出全部 (1 筆)"));
    EXPECT_EQ(rows("items"), 2);
    EXPECT_EQ(rows("categories"), 2) << "the failed entry's first write went back with it";
    EXPECT_EQ(committed_rows("items"), 2);

    // Corrected and sent again: written once, nothing twice.
    _failing.clear();
    _log.clear();
    // Only B-2 is still staged, so items and categories each grow from 2 to 3 and the broadcast
    // count reaches 2.
    _staging->submit();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(last_log(), QStringLiteral("ok: 已送出整批 1 筆進貨。需要條碼標籤請到「標籤列印」。"));
    EXPECT_EQ(_staging->count(), 0);
    EXPECT_TRUE(_staging->card->isHidden());
    EXPECT_EQ(rows("items"), 3);
    EXPECT_EQ(rows("categories"), 3);

    _staging->submit();  // nothing staged: nothing happens
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(BatchStagingTest, EachCommitChecksAgainstWhatTheEarlierOnesWrote)
{
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("A-1"), QStringLiteral("電池 二"));  // valid when staged, not after the first
    // Entries are committed in order, each in its own unit of work. The second A-1 therefore meets
    // the first one already stored, is refused, and stays staged alone.
    _staging->submit();
    EXPECT_EQ(rows("items"), 1);
    EXPECT_EQ(_staging->entries().size(), 1);
    EXPECT_EQ(_staging->entries().first().name, QStringLiteral("電池 二"));
    // Only the start is compared, because the text after the label comes from the repository and
    // not from this fixture.
    EXPECT_TRUE(
        last_log().startsWith(QStringLiteral("error: 已送出 1/2 筆;1 筆失敗保留在暫存區。首筆錯誤:「電池 二」: ")));
}

TEST_F(BatchStagingTest, ASubmitWhereEverythingFailsBroadcastsNothing)
{
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    stage(QStringLiteral("A-1"), QString());  // no label: the error alone
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    _failing = {QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")};

    _staging->submit();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(last_log(), QStringLiteral("error: 批次送出失敗,3 筆全保留在暫存區。錯誤:庫存不足"));
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")}));
    // Each of the three commits added its category before it threw, so zero rows here means that
    // all three were rolled back.
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_EQ(rows("items"), 0);
}

TEST_F(BatchStagingTest, ASecondSubmitFromInsideACommitIsIgnored)
{
    // A commit that re-enters the event loop (a dialog) and lets the user click again.
    int commits = 0;
    // Declared before the controller is built, because the commit callback captures it by
    // reference and calls back into it.
    BatchStaging<Entry> *reentrant = nullptr;
    // Columns, the success hint and entry_label are left out, so the controller must work without
    // them. With no columns configured, cells returns an empty list.
    reentrant = new BatchStaging<Entry>(_screen.get(), {.noun = QStringLiteral("出庫")},
        {.collect = [this] { return _form; },
            .commit =
                [&](const Entry &) {
                    ++commits;
                    // Both calls arrive while the outer submit is still running and must have no
                    // effect. A nested submit would commit entries again, and a removal would
                    // change the batch in the middle of the run.
                    reentrant->submit();
                    reentrant->remove(0);
                },
            .cells = [](const Entry &) { return QStringList(); },
            .fill = [](const Entry &) {},
            .clear = [] {},
            .status =
                [](const QString &, bool) {
                }});
    _form = {QStringLiteral("A-1"), QString()};
    reentrant->add_current();
    // The clear callback does nothing here, so the same form can be staged twice. Two entries with
    // one commit each give the expected count of 2.
    reentrant->add_current();
    reentrant->submit();
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(reentrant->count(), 0);
}

}  // namespace
}  // namespace tolvane::test
