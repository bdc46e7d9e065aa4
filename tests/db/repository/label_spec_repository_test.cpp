/*
 * Stores label sheet layouts, reads them back by id, name and list, and deletes them. The last
 * test puts a row in with plain SQL to show that the layout is checked when it is loaded as well.
 */
#include "db/repository/label_spec_repository.h"

#include "db/repository/repo_fixture.h"
#include "models/errors.h"

namespace tolvane::test {
namespace {

using LabelSpecRepositoryTest = RepoTest;

// The layout fits its page: across, 7.2 + 3 × 63.5 + 2 × 2.5 = 202.7 of 210 mm; down, 15.1 + 7 ×
// 38.1 = 281.8 of 297 mm. Changed sizes must still fit, or the sheet is refused.
LabelSpec sheet(const QString &name)
{
    LabelSpec::Fields f;
    f.name = name;
    f.page_width_mm = 210;
    f.page_height_mm = 297;
    f.label_width_mm = 63.5;
    f.label_height_mm = 38.1;
    f.columns = 3;
    f.rows = 7;
    f.margin_top_mm = 15.1;
    f.margin_left_mm = 7.2;
    f.gap_x_mm = 2.5;
    f.gap_y_mm = 0.0;
    return LabelSpec(f);
}

TEST_F(LabelSpecRepositoryTest, StoresEveryFieldAndReadsItBack)
{
    LabelSpecRepository &repo = repos().label_spec;
    const LabelSpec added = repo.add(sheet(QStringLiteral("A4 21格")));
    ASSERT_TRUE(added.id().has_value());
    ASSERT_TRUE(added.created_at().has_value());
    LabelSpec::Fields expected = sheet(QStringLiteral("A4 21格")).fields();
    expected.id = added.id();
    expected.created_at = added.created_at();
    EXPECT_EQ(added.fields(), expected);
    EXPECT_EQ(repo.get(*added.id()), added);
    EXPECT_EQ(repo.get_by_name(QStringLiteral("A4 21格")), added);
    EXPECT_FALSE(repo.get_by_name(QStringLiteral("a4 21格")).has_value());
}

TEST_F(LabelSpecRepositoryTest, ListsByNameAndDeletes)
{
    LabelSpecRepository &repo = repos().label_spec;
    const LabelSpec b = repo.add(sheet(QStringLiteral("b")));
    repo.add(sheet(QStringLiteral("B")));
    repo.add(sheet(QStringLiteral("A")));
    QStringList names;
    for (const LabelSpec &s : repo.list_all())
        names << s.name();
    // Sorted by character code, so capitals come before small letters and "B" and "b" are separate
    // names.
    EXPECT_EQ(names, (QStringList {"A", "B", "b"}));

    repo.delete_(*b.id());
    repo.delete_(9999);  // a missing id is no error
    EXPECT_EQ(repo.list_all().size(), 2);
}

TEST_F(LabelSpecRepositoryTest, StoredSheetThatNoLongerFitsIsNotLoaded)
{
    // A 60 mm label on a 50 mm page is too wide, while the height of 30 just fits, so the width
    // message is the one expected.
    db().exec("INSERT INTO label_specs (name, page_width_mm, page_height_mm, label_width_mm, label_height_mm,"
              " columns, rows, margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm)"
              " VALUES ('壞', 50, 30, 60, 30, 1, 1, 0, 0, 0, 0)");
    try {
        repos().label_spec.get_by_name(QStringLiteral("壞"));
        FAIL() << "a sheet wider than its page was loaded";
    } catch (const ValidationError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("標籤格寬度超出頁面，請調整欄數 / 尺寸 / 邊界"));
    }
}

}  // namespace
}  // namespace tolvane::test
