/*
 * Runs the attachment repository against a SQLite database, where an attachment row belongs to a
 * work order, an inventory transaction or an item. Setup creates one owner of each kind, and the
 * tests pass those ids to the add calls and read the rows back by id or by owner. Where the
 * repository offers no way to force a situation, such as a fixed timestamp or a deleted work
 * order, the tests run SQL on the same connection.
 */
#include "db/repository/attachment_repository.h"

#include "db/repository/repo_fixture.h"

#include <QFile>
#include <SQLiteCpp/Statement.h>

namespace tolvane::test {
namespace {

class AttachmentRepositoryTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        _item_id = *repos().item.add(item(QStringLiteral("SKU-1"))).id;
        // The purchase refers to the item, so the item has to exist first.
        _txn_id = *repos().txn.record_purchase(_item_id, 2).id;
        db().exec("INSERT INTO work_orders (order_no) VALUES ('WO-1')");
        // Read this straight after the insert: another insert on the connection would replace the
        // value.
        _work_order_id = db().getLastInsertRowid();
    }

    // Lets a test fix the sort order without waiting for the clock. Keep the "YYYY-MM-DD HH:MM:SS"
    // form, whose text order is also time order. An unknown id changes no row and raises nothing.
    void set_created_at(qint64 attachment_id, const char *created_at)
    {
        SQLite::Statement update(db(), "UPDATE attachments SET created_at = ? WHERE id = ?");
        update.bind(1, created_at);
        update.bind(2, static_cast<int64_t>(attachment_id));
        update.exec();
    }

    qint64 _item_id = 0;
    qint64 _txn_id = 0;
    qint64 _work_order_id = 0;
};

TEST_F(AttachmentRepositoryTest, EachAddSetsExactlyItsOwner)
{
    AttachmentRepository &repo = repos().attachment;
    // Setup may already have committed, so only the difference is checked: three adds, one commit
    // each.
    const int before = commits();
    const Attachment for_order = repo.add(_work_order_id, QStringLiteral("1/a.jpg"), QStringLiteral("修理前"));
    const Attachment for_txn = repo.add_for_transaction(_txn_id, QStringLiteral("txn/1/b.jpg"));
    const Attachment for_item = repo.add_for_item(_item_id, QStringLiteral("item/1/c.jpg"));
    EXPECT_EQ(commits() - before, 3);

    EXPECT_EQ(for_order.work_order_id, _work_order_id);
    EXPECT_FALSE(for_order.inventory_transaction_id || for_order.item_id);
    EXPECT_EQ(for_order.caption, QStringLiteral("修理前"));
    EXPECT_EQ(for_txn.inventory_transaction_id, _txn_id);
    // The caption was left out of the call, so it has to come back unset, not as an empty string.
    EXPECT_FALSE(for_txn.work_order_id || for_txn.item_id || for_txn.caption);
    EXPECT_EQ(for_item.item_id, _item_id);
    EXPECT_FALSE(for_item.work_order_id || for_item.inventory_transaction_id);
    for (const Attachment &a : {for_order, for_txn, for_item}) {
        // Stops the test before an unset id is dereferenced below.
        ASSERT_TRUE(a.id && a.created_at);
        EXPECT_EQ(repo.get(*a.id), a);
    }
    EXPECT_EQ(repo.list_by_work_order(_work_order_id), QList<Attachment> {for_order});
    EXPECT_EQ(repo.list_by_transaction(_txn_id), QList<Attachment> {for_txn});
    EXPECT_EQ(repo.list_by_item(_item_id), QList<Attachment> {for_item});
    // The item attachment was added last and has the highest id, so the next number is free.
    EXPECT_FALSE(repo.get(*for_item.id + 1).has_value());
}

TEST_F(AttachmentRepositoryTest, ListsOldestFirstThenById)
{
    AttachmentRepository &repo = repos().attachment;
    // Added in an order that matches neither date nor name. Sorting by id alone would put "late"
    // first; sorting by date puts "early" (28 February) first, and the two rows sharing 12:00:00
    // fall back to id, "tie a" before "tie b".
    const qint64 late = *repo.add_for_item(_item_id, QStringLiteral("late")).id;
    const qint64 tie_a = *repo.add_for_item(_item_id, QStringLiteral("tie a")).id;
    const qint64 early = *repo.add_for_item(_item_id, QStringLiteral("early")).id;
    const qint64 tie_b = *repo.add_for_item(_item_id, QStringLiteral("tie b")).id;
    set_created_at(late, "2026-03-02 09:00:00");
    set_created_at(tie_a, "2026-03-01 12:00:00");
    set_created_at(early, "2026-02-28 23:59:59");
    set_created_at(tie_b, "2026-03-01 12:00:00");
    QStringList paths;
    for (const Attachment &a : repo.list_by_item(_item_id))
        paths << a.file_path;
    EXPECT_EQ(paths, (QStringList {"early", "tie a", "tie b", "late"}));
}

TEST_F(AttachmentRepositoryTest, TransactionIdsWithAttachmentsIsOneSet)
{
    AttachmentRepository &repo = repos().attachment;
    const qint64 other_txn = *repos().txn.record_purchase(_item_id, 1).id;
    repos().txn.record_purchase(_item_id, 1);  // no photo
    repo.add_for_transaction(_txn_id, QStringLiteral("txn/a"));
    repo.add_for_transaction(_txn_id, QStringLiteral("txn/b"));
    repo.add_for_transaction(other_txn, QStringLiteral("txn/c"));
    // Has no transaction id, so it must add nothing to the set. The first purchase has two
    // attachments yet counts once, which leaves two ids from four rows.
    repo.add_for_item(_item_id, QStringLiteral("item/d"));
    EXPECT_EQ(repo.transaction_ids_with_attachments(), (QSet<qint64> {_txn_id, other_txn}));
}

TEST_F(AttachmentRepositoryTest, DeleteRemovesTheRowButNeverTheFile)
{
    AttachmentRepository &repo = repos().attachment;
    QFile file(path(QStringLiteral("kept.jpg")));
    // Opening for writing creates the empty file on disk, so the later existence check has
    // something to find.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const Attachment a = repo.add_for_item(_item_id, QStringLiteral("kept.jpg"));
    repo.delete_(*a.id);
    EXPECT_FALSE(repo.get(*a.id).has_value());
    EXPECT_TRUE(file.exists());
    repo.delete_(*a.id);  // an unknown id is no error
}

TEST_F(AttachmentRepositoryTest, OwnerDeletionCascadesToRows)
{
    AttachmentRepository &repo = repos().attachment;
    repo.add(_work_order_id, QStringLiteral("1/a.jpg"));
    const Attachment kept = repo.add_for_item(_item_id, QStringLiteral("item/1/c.jpg"));
    // Bypasses the repository, so the attachment rows can only disappear through the database's
    // own rules. The item's attachment has no work order and must survive.
    db().exec("DELETE FROM work_orders");
    EXPECT_TRUE(repo.list_by_work_order(_work_order_id).isEmpty());
    EXPECT_EQ(repo.get(*kept.id), kept);
}

TEST_F(AttachmentRepositoryTest, AnUnknownOwnerIsRefusedAndNothingStays)
{
    // Setup made a single item, so an id 100 higher has no row. Any exception type passes; the row
    // count then shows that the failed insert left nothing behind.
    EXPECT_ANY_THROW(repos().attachment.add_for_item(_item_id + 100, QStringLiteral("x.jpg")));
    EXPECT_EQ(rows("attachments"), 0);
}

}  // namespace
}  // namespace tolvane::test
