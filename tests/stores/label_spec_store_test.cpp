/*
 * Checks how label sheets are listed, read and chosen when the built-in ones are joined by custom
 * rows from the database. Rows come either through the repository or by plain SQL, which lets a
 * test store sizes that are refused on reading. Listing skips such a row and logs it, while asking
 * for it by name throws. The active sheet is kept in the settings as a name only, so it is looked
 * up again at each load and can be gone by then.
 */
#include "stores/label_spec_store.h"

#include "db/repository/repo_fixture.h"
#include "models/errors.h"
#include "services/label_print.h"
#include "support/log_capture.h"

#include <QSettings>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

using namespace tolvane;
using namespace tolvane::test;

namespace {

class LabelSpecStoreTest : public RepoTest {
protected:
    // Adds a sheet with one label that fills the whole page. The returned spec carries the row's
    // id, which a test needs to delete it again.
    LabelSpec custom(const QString &name, double width = 45, double height = 35)
    {
        return repos().label_spec.add(LabelSpec({.name = name,
            .page_width_mm = width,
            .page_height_mm = height,
            .label_width_mm = width,
            .label_height_mm = height}));
    }

    // Writes the row without building a LabelSpec, so nothing checks the sizes before they are
    // stored. Height and grid are fixed at 30 mm and 1 x 1, which leaves the widths as the only
    // thing that can be wrong.
    void insert_raw(const char *name, double page_w, double label_w)
    {
        SQLite::Statement insert(db(),
            "INSERT INTO label_specs (name, page_width_mm, page_height_mm, label_width_mm, label_height_mm,"
            " columns, rows, margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm) VALUES (?, ?, 30, ?, 30, 1, 1, 0, 0, "
            "0, 0)");
        insert.bind(1, name);
        insert.bind(2, page_w);
        insert.bind(3, label_w);
        insert.exec();
    }

    QStringList names()
    {
        QStringList out;
        for (const LabelSpec &spec : available_specs(repos()))
            out << spec.name();
        return out;
    }
};

QStringList builtin_names()
{
    QStringList out;
    for (const LabelSpec &spec : BUILTIN_LABEL_SPECS)
        out << spec.name();
    return out;
}

}  // namespace

TEST_F(LabelSpecStoreTest, BuiltinsFirstThenCustomByName)
{
    custom(QStringLiteral("b roll"));
    custom(QStringLiteral("a roll"));
    EXPECT_EQ(names(), builtin_names() + QStringList({"a roll", "b roll"}));
}

TEST_F(LabelSpecStoreTest, DamagedOrAbsurdSheetsAreSkippedAndLogged)
{
    custom(QStringLiteral("good"));
    insert_raw("wider label than page", 40, 50);
    insert_raw("huge", 1e9, 1e9);
    // Capturing starts after the inserts and before the listing, so the two records belong to the
    // two bad rows, one each.
    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    EXPECT_EQ(names(), builtin_names() + QStringList({"good"}));
    EXPECT_EQ(log.records().size(), 2u);
}

TEST_F(LabelSpecStoreTest, RestoredGridTooLargeToCountIsRefusedOnRead)
{
    // 65,536 x 65,536 labels of 0.01 mm fit a 1000 mm page but not an int.
    db().exec("INSERT INTO label_specs (name, page_width_mm, page_height_mm, label_width_mm, label_height_mm,"
              " columns, rows, margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm)"
              " VALUES ('grid', 1000, 1000, 0.01, 0.01, 65536, 65536, 0, 0, 0, 0)");
    // 65,536 x 0.01 mm is 655.36 mm and fits the page, but 65,536 x 65,536 is 4,294,967,296, above
    // the 2,147,483,647 a 32-bit int can hold. The read has to throw instead of returning a sheet
    // with a wrong label count.
    try {
        repos().label_spec.get_by_name(QStringLiteral("grid"));
        ADD_FAILURE() << "the grid was loaded";
    } catch (const ValidationError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("標籤格寬度超出頁面，請調整欄數 / 尺寸 / 邊界"));
    }
    LogCapture log(LogCapture::Levels::WarningsAndWorse);
    EXPECT_EQ(names(), builtin_names());
    EXPECT_EQ(log.records().size(), 1u);
}

TEST_F(LabelSpecStoreTest, ActiveSheetByName)
{
    QSettings settings;
    EXPECT_EQ(load_active_spec(repos(), settings), DEFAULT_LABEL_SPEC);

    // Only the name is written, so the load after it must find the same sheet by that name.
    save_active_spec(BUILTIN_LABEL_SPECS[4].name(), settings);
    EXPECT_EQ(load_active_spec(repos(), settings), BUILTIN_LABEL_SPECS[4]);
    EXPECT_EQ(settings.value(LABEL_SPEC_NAME_KEY).toString(), QStringLiteral("A4 貼紙 90×50mm（10 格）"));

    const LabelSpec mine = custom(QStringLiteral("熱感 45×35mm"));
    // Saved without a settings argument, this goes to the application's store, which the local
    // settings object reads too. The fallback check below depends on that: otherwise it would
    // still find the built-in sheet saved earlier.
    save_active_spec(mine.name());
    EXPECT_EQ(load_active_spec(repos()), mine);

    // A deleted custom sheet falls back to the first built-in one.
    repos().label_spec.delete_(*mine.id());
    EXPECT_EQ(load_active_spec(repos(), settings).name(), QStringLiteral("熱感標籤捲 40×30mm"));
    // An empty name clears the choice and brings back the default sheet.
    save_active_spec(QString(), settings);
    EXPECT_EQ(load_active_spec(repos(), settings), DEFAULT_LABEL_SPEC);
}
