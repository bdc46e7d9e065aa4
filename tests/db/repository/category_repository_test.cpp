/*
 * Checks how categories are stored, looked up, ordered, changed and deleted, including the
 * refusals a user would see. The tests add their own rows through the repository and compare what
 * it returns with a fresh read. Refusals are compared by their full message, so rewording one in
 * the repository means changing it here too.
 */
#include "db/repository/category_repository.h"

#include "db/repository/repo_fixture.h"
#include "models/errors.h"

namespace tolvane::test {
namespace {

using CategoryRepositoryTest = RepoTest;

TEST_F(CategoryRepositoryTest, AddGetAndFindByName)
{
    CategoryRepository &repo = repos().category;
    const Category added = repo.add(Category {QStringLiteral("電池"), QStringLiteral("BAT")});
    ASSERT_TRUE(added.id.has_value());
    ASSERT_TRUE(added.created_at.has_value());
    EXPECT_EQ(added.name, QStringLiteral("電池"));
    EXPECT_EQ(added.code, QStringLiteral("BAT"));
    EXPECT_EQ(repo.get(*added.id), added);
    EXPECT_EQ(repo.get_by_name(QStringLiteral("電池")), added);
    // Lookup is exact: the trailing space is not trimmed away.
    EXPECT_FALSE(repo.get_by_name(QStringLiteral("電池 ")).has_value());
    EXPECT_FALSE(repo.get(*added.id + 1).has_value());

    // An existing name returns the stored row with its code intact, while a new name is inserted
    // without a code. The final count of two proves the first call added nothing.
    EXPECT_EQ(repo.get_or_create(QStringLiteral("電池")), added);
    const Category created = repo.get_or_create(QStringLiteral("螢幕"));
    EXPECT_FALSE(created.code.has_value());
    EXPECT_EQ(repo.list_all().size(), 2);
}

TEST_F(CategoryRepositoryTest, ListsByCodePoint)
{
    // Inserted in reverse of the expected order. Code points put "A" and "B" (65, 66) before "a"
    // and "b" (97, 98), with the Chinese name last; a case-insensitive sort would give A, a, B, b.
    for (const char *name : {"電池", "b", "B", "a", "A"})
        repos().category.add(Category {QString::fromUtf8(name)});
    QStringList names;
    for (const Category &c : repos().category.list_all())
        names << c.name;
    EXPECT_EQ(names, (QStringList {"A", "B", "a", "b", QStringLiteral("電池")}));
}

TEST_F(CategoryRepositoryTest, UpdateWritesNameAndCode)
{
    CategoryRepository &repo = repos().category;
    Category category = repo.add(Category {QStringLiteral("電池"), QStringLiteral("BAT")});
    category.name = QStringLiteral("電池組");
    // An unset code must clear the stored "BAT", not leave it as it was.
    category.code = std::nullopt;
    const Category updated = repo.update(category);
    EXPECT_EQ(updated, category);
    EXPECT_EQ(repo.get(*category.id), category);
}

TEST_F(CategoryRepositoryTest, UpdateRefusals)
{
    CategoryRepository &repo = repos().category;
    EXPECT_EQ(validation_message([&] { repo.update(Category {QStringLiteral("無 id")}); }),
        QStringLiteral("更新的分類必須帶 id"));
    Category ghost {QStringLiteral("幽靈")};
    // The table is empty, so 42 matches no row. This takes a different refusal from the missing id
    // above, and the zero count shows that update never falls back to inserting.
    ghost.id = 42;
    EXPECT_EQ(validation_message([&] { repo.update(ghost); }), QStringLiteral("要更新的分類不存在"));
    EXPECT_EQ(rows("categories"), 0);
}

TEST_F(CategoryRepositoryTest, DeleteIsRefusedWhileAnyItemUsesIt)
{
    CategoryRepository &repo = repos().category;
    const Category used = repo.add(Category {QStringLiteral("電池")});
    const Category unused = repo.add(Category {QStringLiteral("螢幕")});
    Item retired = item(QStringLiteral("PRT-1"));
    retired.category_id = used.id;
    // An inactive item still refers to its category, so it counts as a use and blocks deletion.
    retired.is_active = false;
    repos().item.add(retired);

    EXPECT_EQ(repo.item_count(*used.id), 1);
    EXPECT_EQ(repo.item_count(*unused.id), 0);
    EXPECT_EQ(validation_message([&] { repo.delete_(*used.id); }),
        QStringLiteral("此分類已有料件歸屬，無法刪除（請改名或清空代碼）"));
    // The refusal must come before any change, so the category is still there.
    EXPECT_TRUE(repo.get(*used.id).has_value());

    repo.delete_(*unused.id);
    EXPECT_FALSE(repo.get(*unused.id).has_value());
}

}  // namespace
}  // namespace tolvane::test
