/*
 * Exercises how repository writes group into transactions on one shared connection. A lone write
 * commits by itself, while writes made inside a UnitOfWork, a WriteScope or a hand-opened
 * SQLite::Transaction wait for the outermost owner to commit or roll back. The tests judge the
 * outcome by the number of commits, by the rows already committed, and by whether a write scope is
 * still open afterwards.
 */
#include "db/repository/unit_of_work.h"

#include "db/repository/repo_fixture.h"
#include "models/errors.h"

#include <SQLiteCpp/Transaction.h>

namespace tolvane::test {
namespace {

using UnitOfWorkTest = RepoTest;

// Runs plain SQL without opening a scope, so whether the row survives depends entirely on the
// transaction the caller has open.
void insert_category(SQLite::Database &db, const char *name)
{
    SQLite::Statement insert(db, "INSERT INTO categories (name) VALUES (?)");
    insert.bind(1, name);
    insert.exec();
}

TEST_F(UnitOfWorkTest, WriteOutsideCommitsAtOnce)
{
    repos().category.add(Category {QStringLiteral("電池")});
    EXPECT_EQ(commits(), 1);
    EXPECT_EQ(committed_rows("categories"), 1);
    EXPECT_FALSE(write_scope_open(db()));
}

TEST_F(UnitOfWorkTest, NestedWritesCommitOnceAtTheEnd)
{
    {
        UnitOfWork uow = repos().unit_of_work();
        const Category category = repos().category.add(Category {QStringLiteral("螢幕")});
        Item screen = item(QStringLiteral("PRT-00001"));
        screen.category_id = category.id;
        repos().item.add(screen);
        // Making a new default also takes the flag from the old one, so this is a multi-statement
        // write nested in the unit; it must not commit early either.
        repos().warehouse.add(QStringLiteral("倉庫B"), true, true);
        repos().field_option.remember(FIELD_UNIT, QStringLiteral("片"));

        // Read back inside the unit, not yet visible to anyone else.
        EXPECT_TRUE(repos().item.get_by_sku(QStringLiteral("PRT-00001")).has_value());
        EXPECT_EQ(commits(), 0);
        EXPECT_EQ(committed_rows("items"), 0);
        EXPECT_EQ(committed_rows("categories"), 0);
        // Has to run before the block ends, because a unit destroyed without a commit rolls back.
        uow.commit();
    }
    EXPECT_EQ(commits(), 1);
    EXPECT_EQ(committed_rows("items"), 1);
    EXPECT_EQ(committed_rows("categories"), 1);
    EXPECT_EQ(committed_rows("field_options"), 1);
    // The default warehouse is listed first, so finding 倉庫B in front shows that the flag moved
    // along with the other writes.
    EXPECT_EQ(repos().warehouse.list_all().front().name, QStringLiteral("倉庫B"));
}

TEST_F(UnitOfWorkTest, FailureInTheMiddleLeavesNoRow)
{
    // Commits on its own before the unit starts; this is the single commit counted at the end.
    repos().item.add(item(QStringLiteral("TAKEN")));
    const QStringList before = data_snapshot(db());
    try {
        UnitOfWork uow = repos().unit_of_work();
        repos().category.add(Category {QStringLiteral("電池")});
        repos().item.add(item(QStringLiteral("PRT-00001")));
        repos().item.add(item(QStringLiteral("TAKEN")));  // unique constraint
        repos().field_option.remember(FIELD_UNIT, QStringLiteral("個"));
        uow.commit();
        // Reached only if nothing threw.
        FAIL() << "the duplicate SKU was stored";
    } catch (const SQLite::Exception &) {
    }
    // Stack unwinding destroyed the unit before the handler ran, so the rollback is already done.
    // The snapshot must match although the category and the first item had been written without
    // error.
    EXPECT_EQ(data_snapshot(db()), before);
    EXPECT_FALSE(write_scope_open(db()));
    EXPECT_EQ(commits(), 1);
}

TEST_F(UnitOfWorkTest, UncommittedUnitRollsBackWhenDestroyed)
{
    {
        UnitOfWork uow = repos().unit_of_work();
        repos().category.add(Category {QStringLiteral("電池")});
        // Ownership of the open transaction passes to the new object. When the block ends, that
        // object rolls back and the moved-from one must do nothing.
        UnitOfWork moved = std::move(uow);  // one transaction, still open
        repos().category.add(Category {QStringLiteral("螢幕")});
    }
    // Covers the row written before the move as well as the one after it.
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_EQ(commits(), 0);
    // The connection is free again: a later write commits by itself.
    repos().category.add(Category {QStringLiteral("排線")});
    EXPECT_EQ(committed_rows("categories"), 1);
}

TEST_F(UnitOfWorkTest, FailedNestedWriteUndoesOnlyItsOwnPart)
{
    UnitOfWork uow = repos().unit_of_work();
    repos().category.add(Category {QStringLiteral("電池")});
    try {
        // Leaving this inner scope by exception undoes 半途 alone; 電池, written earlier in the same
        // unit, has to survive.
        WriteScope scope(db());
        insert_category(db(), "半途");
        throw ValidationError(QStringLiteral("refused"));
    } catch (const ValidationError &) {
    }
    // A refused repository write inside the unit (the default warehouse).
    EXPECT_THROW(repos().warehouse.delete_(repos().warehouse.default_id()), ValidationError);
    repos().category.add(Category {QStringLiteral("螢幕")});
    uow.commit();

    QStringList names;
    for (const Category &c : repos().category.list_all())
        names << c.name;
    // 螢 (U+87A2) sorts before 電 (U+96FB), although 電池 was inserted first.
    EXPECT_EQ(names, (QStringList {QStringLiteral("螢幕"), QStringLiteral("電池")}));  // code-point order
    EXPECT_EQ(repos().warehouse.list_all().size(), 1);
    EXPECT_EQ(commits(), 1);
}

TEST_F(UnitOfWorkTest, ScopeLeftByExceptionRollsBack)
{
    // The exception must reach the caller with its type intact, after the row written by the
    // callback has been undone.
    EXPECT_THROW(in_write_scope(db(),
                     [&] {
                         insert_category(db(), "A");
                         throw RuntimeError(QStringLiteral("boom"));
                     }),
        RuntimeError);
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_EQ(commits(), 0);
    EXPECT_FALSE(write_scope_open(db()));
}

TEST_F(UnitOfWorkTest, TransactionLostUnderneathIsReportedNotCommittedPiecemeal)
{
    // SQLite ends a transaction by itself after a full disk or an I/O error;
    // the ROLLBACK here stands in for that.
    UnitOfWork uow = repos().unit_of_work();
    repos().category.add(Category {QStringLiteral("電池")});
    db().exec("ROLLBACK");
    // With the transaction gone, SQLite is back in autocommit mode, so an unchecked insert would
    // be stored on its own, without the 電池 row that belongs with it.
    EXPECT_THROW(repos().category.add(Category {QStringLiteral("螢幕")}), RuntimeError);
    EXPECT_THROW(uow.commit(), RuntimeError);
    EXPECT_EQ(committed_rows("categories"), 0);
    EXPECT_EQ(commits(), 0);
    EXPECT_FALSE(write_scope_open(db()));
}

TEST_F(UnitOfWorkTest, JoinsATransactionTheCallerOpenedByHand)
{
    {
        SQLite::Transaction outer(db());
        // The write joins the transaction that is already open and leaves the commit to its owner.
        repos().category.add(Category {QStringLiteral("電池")});
        EXPECT_EQ(committed_rows("categories"), 0);
    }  // SQLite::Transaction rolls back when not committed
    EXPECT_EQ(rows("categories"), 0);

    // Possible only because the first transaction ended with its block; SQLite does not allow a
    // BEGIN inside another.
    SQLite::Transaction outer(db());
    repos().category.add(Category {QStringLiteral("電池")});
    outer.commit();
    EXPECT_EQ(committed_rows("categories"), 1);
}

TEST_F(UnitOfWorkTest, CommitWithAnInnerUnitStillOpenIsRefused)
{
    // The optionals let the test destroy the outer unit before the inner one, the reverse of
    // normal scope order.
    std::optional<UnitOfWork> outer(repos().unit_of_work());
    std::optional<UnitOfWork> inner(repos().unit_of_work());
    repos().category.add(Category {QStringLiteral("電池")});
    EXPECT_THROW(outer->commit(), RuntimeError);
    outer.reset();  // rolls back everything, the inner unit included
    // Ending the inner unit after its transaction has gone must neither throw nor leave a scope
    // open.
    inner.reset();
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_FALSE(write_scope_open(db()));
}

}  // namespace
}  // namespace tolvane::test
