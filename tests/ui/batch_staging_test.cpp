/*
 * Drives the batch staging controller through a fake screen. The fixture passes it callbacks that
 * read a one-entry form, write an item to a real test database and log whatever the controller
 * asks for, so the tests can check the order of calls as well as the results. Entries go from the
 * form into the staged list and its table, can be edited or removed there, and leave the list when
 * a submit has written them. A set of SKUs chosen by each test makes their commits fail.
 */
#include "ui/batch_staging.h"

#include "db/repository/repo_fixture.h"
#include "ui/data_bus.h"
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

// What one form holds; the SKU is the required field and the name also serves as the label in
// error messages.
struct Entry {
    QString sku;
    QString name;
};

// A screen around the controller: a one-field "form", a log of what the
// controller asked of it, and a commit that writes an item in two steps inside
// one unit of work.
class BatchStagingTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        screen_ = std::make_unique<QWidget>();
        // The controller is handed the screen as its parent and held here by a bare pointer only.
        staging_ = new BatchStaging<Entry>(screen_.get(),
            {.columns = {{QStringLiteral("SKU")}, {QStringLiteral("品名"), true}},
                .noun = QStringLiteral("進貨"),
                .success_hint = QStringLiteral("需要條碼標籤請到「標籤列印」。")},
            {.collect =
                    [this] {
                        // The controller turns this exception into an error message; the form is
                        // left as it was.
                        if (form_.sku.isEmpty())
                            throw ValidationError(QStringLiteral("請輸入 SKU"));
                        return form_;
                    },
                .commit = [this](const Entry &entry) { commit(entry); },
                .cells =
                    [](const Entry &entry) {
                        // The texts for the configured columns only; the controller adds the row
                        // number in front and the delete button behind.
                        return QStringList {entry.sku, entry.name};
                    },
                .fill = [this](const Entry &entry) { log_ << QStringLiteral("fill ") + entry.sku; },
                .clear =
                    [this] {
                        form_ = {};
                        log_ << QStringLiteral("clear");
                        staging_->count();  // the controller is usable while clearing
                    },
                .status = [this](const QString &message,
                              bool ok) { log_ << (ok ? QStringLiteral("ok: ") : QStringLiteral("error: ")) + message; },
                .entry_label =
                    [](const Entry &entry) {
                        return entry.name;
                    }});
        auto *layout = new QVBoxLayout(screen_.get());
        staging_->add_to_layout(layout);
    }

    void TearDown() override
    {
        // The screen and its controller go first, because the callbacks still refer to the
        // repositories and to this fixture.
        screen_.reset();
        RepoTest::TearDown();
    }

    void commit(const Entry &entry)
    {
        // Leaving the function by an exception before commit() undoes all writes made in this
        // unit.
        UnitOfWork unit = repos().unit_of_work();
        // Written before the possible failure on purpose: a category left behind would reveal that
        // a failed entry was only half undone.
        repos().category.add(Category {QStringLiteral("分類 ") + entry.sku});
        if (failing_.contains(entry.sku))
            throw ValidationError(QStringLiteral("庫存不足"));
        repos().item.add(item(entry.sku, entry.name));
        unit.commit();
    }

    // Goes the same way as a user: fills the form and adds it, which also clears the form and
    // writes to the log. Tests that compare the log therefore empty it after staging.
    void stage(const QString &sku, const QString &name)
    {
        form_ = {sku, name};
        ASSERT_TRUE(staging_->add_current());
    }

    QStringList staged_skus() const
    {
        QStringList skus;
        for (const Entry &entry : staging_->entries())
            skus << entry.sku;
        return skus;
    }

    // Leaves out the last column, which holds a button as a cell widget and no text to read.
    QStringList table_row(int row) const
    {
        QStringList texts;
        for (int column = 0; column < staging_->table->columnCount() - 1; ++column)
            texts << staging_->table->item(row, column)->text();
        return texts;
    }

    // Rows are rebuilt as entries come and go, so fetch the button again after each change instead
    // of keeping the pointer.
    QPushButton *remove_button(int row) const
    {
        return qobject_cast<QPushButton *>(staging_->table->cellWidget(row, staging_->table->columnCount() - 1));
    }

    QString last_log() const { return log_.isEmpty() ? QString() : log_.last(); }

    std::unique_ptr<QWidget> screen_;
    BatchStaging<Entry> *staging_ = nullptr;
    Entry form_;
    // SKUs whose commit throws after its first write; tests change the set between submits.
    QSet<QString> failing_;
    // Calls of the fill, clear and status callbacks in the order they came, plus the reloads one
    // test adds.
    QStringList log_;
};

TEST_F(BatchStagingTest, ShowsTheCardAndSubmitButtonOnlyWhileSomethingIsStaged)
{
    QTableWidget *table = staging_->table;
    // Number, two configured columns and the action column.
    ASSERT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("#"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("品名"));
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), QStringLiteral("操作"));
    EXPECT_EQ(staging_->card->title_label()->text(), QStringLiteral("批次暫存"));
    // Checked at the start and again after the last removal, so an emptied batch must look just
    // like a new one.
    const auto expect_empty = [&] {
        EXPECT_TRUE(staging_->card->isHidden());
        EXPECT_TRUE(staging_->submit_button->isHidden());
        EXPECT_FALSE(staging_->submit_button->isEnabled());
        EXPECT_EQ(staging_->submit_button->text(), QStringLiteral("送出全部 (0 筆)"));
    };
    expect_empty();
    EXPECT_EQ(staging_->edit_buttons(),
        (QList<QPushButton *> {staging_->save_button, staging_->update_button, staging_->cancel_button}));
    EXPECT_FALSE(staging_->save_button->isHidden());
    EXPECT_TRUE(staging_->update_button->isHidden());
    EXPECT_TRUE(staging_->cancel_button->isHidden());

    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    EXPECT_FALSE(staging_->card->isHidden());
    EXPECT_FALSE(staging_->submit_button->isHidden());
    EXPECT_TRUE(staging_->submit_button->isEnabled());
    EXPECT_EQ(staging_->submit_button->text(), QStringLiteral("送出全部 (2 筆)"));
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table_row(1), (QStringList {QStringLiteral("2"), QStringLiteral("B-2"), QStringLiteral("螢幕")}));
    // The flag given with this column in the setup is what centres it.
    EXPECT_EQ(table->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(remove_button(1)->toolTip(), QStringLiteral("刪除此筆"));

    staging_->remove(5);  // outside: ignored
    EXPECT_EQ(staging_->count(), 2);
    // Rows move up after a removal, so index 0 is first A-1 and then B-2.
    staging_->remove(0);
    staging_->remove(0);
    expect_empty();
}

TEST_F(BatchStagingTest, AddReportsAFailedFormAndClearsBeforeItsSuccessMessage)
{
    form_ = {QString(), QStringLiteral("電池")};
    EXPECT_FALSE(staging_->add_current());
    // The log holds the error alone: no clear was asked for, so the typed name survives.
    EXPECT_EQ(log_, QStringList {QStringLiteral("error: 加入進貨失敗：請輸入 SKU")});
    EXPECT_EQ(staging_->count(), 0);
    EXPECT_EQ(form_.name, QStringLiteral("電池")) << "the form keeps the input";

    log_.clear();
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    // The clear has to come first: a screen that also resets its message while clearing would
    // otherwise wipe the success text.
    EXPECT_EQ(log_,
        (QStringList {QStringLiteral("clear"),
            QStringLiteral("ok: 已加入批次,共 1 筆 —— 繼續輸入下一筆,或按「送出全部」一次送出。")}));

    // The save button is wired to it.
    form_ = {QStringLiteral("B-2"), QStringLiteral("螢幕")};
    staging_->save_button->click();
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("A-1"), QStringLiteral("B-2")}));
}

TEST_F(BatchStagingTest, EditingReplacesTheEntryInPlaceAndCancelKeepsIt)
{
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    log_.clear();

    // Emits the table's own signal, which also tests that the controller is connected to it.
    staging_->table->cellClicked(1, 2);
    EXPECT_EQ(staging_->editing_index(), 1);
    EXPECT_EQ(log_,
        (QStringList {QStringLiteral("fill B-2"),
            QStringLiteral("ok: 編輯中:第 2 筆 —— 修改後按「✓ 更新此筆」儲存,或按「取消編輯」放棄變更。")}));
    EXPECT_TRUE(staging_->save_button->isHidden());
    EXPECT_FALSE(staging_->update_button->isHidden());
    EXPECT_FALSE(staging_->cancel_button->isHidden());

    // Empties the form so that reading it fails in the middle of an edit.
    form_ = {};
    staging_->update_current();
    EXPECT_EQ(last_log(), QStringLiteral("error: 更新失敗：請輸入 SKU"));
    EXPECT_EQ(staging_->editing_index(), 1) << "a failed update stays in edit mode";

    // Three entries have the indexes 0 to 2, so 3 is the first one outside.
    staging_->row_clicked(3);  // outside: ignored
    EXPECT_EQ(staging_->editing_index(), 1);

    form_ = {QStringLiteral("B-9"), QStringLiteral("螢幕總成")};
    log_.clear();
    staging_->update_current();
    EXPECT_EQ(log_, (QStringList {QStringLiteral("clear"), QStringLiteral("ok: 已更新該筆暫存。")}));
    // The new values take the old position; the neighbours and the row numbers stay as they were.
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("A-1"), QStringLiteral("B-9"), QStringLiteral("C-3")}));
    EXPECT_EQ(table_row(1), (QStringList {QStringLiteral("2"), QStringLiteral("B-9"), QStringLiteral("螢幕總成")}));
    EXPECT_EQ(staging_->editing_index(), std::nullopt);
    EXPECT_FALSE(staging_->save_button->isHidden());
    EXPECT_TRUE(staging_->update_button->isHidden());

    staging_->row_clicked(0);
    // Typed but never saved: cancelling must throw this away and leave A-1 in the list.
    form_ = {QStringLiteral("X"), QStringLiteral("X")};
    log_.clear();
    staging_->cancel_button->click();
    EXPECT_EQ(log_, (QStringList {QStringLiteral("clear"), QStringLiteral("ok: 已取消編輯。")}));
    EXPECT_EQ(staged_skus().first(), QStringLiteral("A-1"));
    EXPECT_EQ(staging_->editing_index(), std::nullopt);
}

TEST_F(BatchStagingTest, RemovingKeepsEditingTheSameEntry)
{
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    // C-3 is at index 2. Each removal in front of it must lower the editing index by one, or a
    // later update would overwrite the wrong entry.
    staging_->row_clicked(2);
    log_.clear();

    remove_button(0)->click();
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("B-2"), QStringLiteral("C-3")}));
    EXPECT_EQ(staging_->editing_index(), 1) << "still C-3, now at row 2";
    EXPECT_EQ(log_, QStringList {QStringLiteral("ok: 已刪除一筆,暫存剩 2 筆。")}) << "the form is not cleared";
    EXPECT_EQ(table_row(1).first(), QStringLiteral("2"));

    staging_->remove(0);  // before the edited one again
    EXPECT_EQ(staging_->editing_index(), 0);
    log_.clear();
    // Now the edited entry itself goes. Edit mode ends and the form is cleared, since there is
    // nothing left to update.
    remove_button(0)->click();  // the edited entry itself
    EXPECT_EQ(staging_->editing_index(), std::nullopt);
    EXPECT_EQ(log_, (QStringList {QStringLiteral("clear"), QStringLiteral("ok: 已刪除一筆,暫存剩 0 筆。")}));
    EXPECT_FALSE(staging_->save_button->isHidden());
}

TEST_F(BatchStagingTest, ASubmitWritesTheGoodEntriesOnceAndKeepsTheFailedOne)
{
    // Counts the broadcasts, while the connection below puts them into the same log as the
    // messages to show their order.
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    QObject::connect(&data_bus(), &DataBus::changed, screen_.get(), [this] { log_ << QStringLiteral("reload"); });
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    failing_ = {QStringLiteral("B-2")};
    // Submitting while C-3 is being edited: its staged version is written and edit mode has to
    // end, as its row is gone.
    staging_->row_clicked(2);
    log_.clear();

    staging_->submit_button->click();
    // One broadcast for the whole batch, not one for each written entry.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(log_,
        (QStringList {QStringLiteral("reload"),
            QStringLiteral("error: 已送出 2/3 筆;1 筆失敗保留在暫存區。首筆錯誤:「螢幕」: 庫存不足")}))
        << "screens reload before the message; the form is not cleared";
    EXPECT_EQ(staged_skus(), QStringList {QStringLiteral("B-2")});
    EXPECT_EQ(staging_->editing_index(), std::nullopt);
    EXPECT_EQ(staging_->submit_button->text(), QStringLiteral("送出全部 (1 筆)"));
    // A-1 and C-3 were written; the failure of B-2 between them did not stop the batch.
    EXPECT_EQ(rows("items"), 2);
    EXPECT_EQ(rows("categories"), 2) << "the failed entry's first write went back with it";
    EXPECT_EQ(committed_rows("items"), 2);

    // Corrected and sent again: written once, nothing twice.
    failing_.clear();
    log_.clear();
    // Only B-2 is left to send, so the totals rise from 2 to 3; an entry sent twice would show up
    // here.
    staging_->submit();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(last_log(), QStringLiteral("ok: 已送出整批 1 筆進貨。需要條碼標籤請到「標籤列印」。"));
    EXPECT_EQ(staging_->count(), 0);
    EXPECT_TRUE(staging_->card->isHidden());
    EXPECT_EQ(rows("items"), 3);
    EXPECT_EQ(rows("categories"), 3);

    staging_->submit();  // nothing staged: nothing happens
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(BatchStagingTest, EachCommitChecksAgainstWhatTheEarlierOnesWrote)
{
    stage(QStringLiteral("A-1"), QStringLiteral("電池"));
    // Staging does not compare entries with each other. The duplicate SKU is refused only when the
    // second commit meets the item the first one wrote.
    stage(QStringLiteral("A-1"), QStringLiteral("電池 二"));  // valid when staged, not after the first
    staging_->submit();
    EXPECT_EQ(rows("items"), 1);
    EXPECT_EQ(staging_->entries().size(), 1);
    EXPECT_EQ(staging_->entries().first().name, QStringLiteral("電池 二"));
    EXPECT_TRUE(
        last_log().startsWith(QStringLiteral("error: 已送出 1/2 筆;1 筆失敗保留在暫存區。首筆錯誤:「電池 二」: ")));
}

TEST_F(BatchStagingTest, ASubmitWhereEverythingFailsBroadcastsNothing)
{
    QSignalSpy changed(&data_bus(), &DataBus::changed);
    // With an empty name there is nothing to quote, so the message goes straight to the error
    // text.
    stage(QStringLiteral("A-1"), QString());  // no label: the error alone
    stage(QStringLiteral("B-2"), QStringLiteral("螢幕"));
    stage(QStringLiteral("C-3"), QStringLiteral("排線"));
    failing_ = {QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")};

    staging_->submit();
    // Nothing was written, so other screens have no reason to reload.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(last_log(), QStringLiteral("error: 批次送出失敗,3 筆全保留在暫存區。錯誤:庫存不足"));
    EXPECT_EQ(staged_skus(), (QStringList {QStringLiteral("A-1"), QStringLiteral("B-2"), QStringLiteral("C-3")}));
    // Each failed commit had already added its category, and all three were undone.
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_EQ(rows("items"), 0);
}

TEST_F(BatchStagingTest, ASecondSubmitFromInsideACommitIsIgnored)
{
    // A commit that re-enters the event loop (a dialog) and lets the user click again.
    int commits = 0;
    // Declared before the controller is built because the commit callback refers to the variable;
    // by the time it runs, the pointer is set.
    BatchStaging<Entry> *reentrant = nullptr;
    reentrant = new BatchStaging<Entry>(screen_.get(), {.noun = QStringLiteral("出庫")},
        {.collect = [this] { return form_; },
            .commit =
                [&](const Entry &) {
                    ++commits;
                    // Without a guard this would start on the same entries again, and the removal
                    // below would change the list while the outer submit is going through it.
                    reentrant->submit();
                    reentrant->remove(0);
                },
            .cells = [](const Entry &) { return QStringList(); },
            .fill = [](const Entry &) {},
            .clear = [] {},
            .status =
                [](const QString &, bool) {
                }});
    form_ = {QStringLiteral("A-1"), QString()};
    // The clear callback does nothing here, so the form stays filled and the second call stages
    // the same entry again.
    reentrant->add_current();
    reentrant->add_current();
    reentrant->submit();
    // Once for each of the two entries, with the nested calls adding none.
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(reentrant->count(), 0);
}

}  // namespace
}  // namespace tolvane::test
