/*
 * Exercises item storage, listing, search and SKU numbering against a real SQLite connection.
 * Tests write rows through the repository, then read them back through it and compare whole
 * records or ordered SKU lists. Numbering depends on what the items table already holds, so the
 * table-driven test empties it before each case. The random-code test swaps in a fixed generator
 * whose call counter lives at namespace level and has to be reset before each measurement. The
 * last test hooks the connection itself, to check how a query ran as well as what it returned.
 */
#include "db/repository/item_repository.h"

#include "db/repository/repo_fixture.h"
#include "models/errors.h"
#include "services/sku_template.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tolvane::test {
namespace {

class ItemRepositoryTest : public RepoTest {
protected:
    ItemRepository &repo() { return repos().item; }

    // Writes the whole batch in one unit of work. The commit at the end is required: a unit that
    // goes out of scope without it leaves nothing stored. An empty list is fine and adds no rows.
    void store(const std::vector<const char16_t *> &skus, bool active = true)
    {
        UnitOfWork uow = repos().unit_of_work();
        for (const char16_t *sku : skus) {
            Item i = item(QString::fromUtf16(sku));
            i.is_active = active;
            repo().add(i);
        }
        uow.commit();
    }

    // Keeps the order of the input, so comparing the result checks the sorting as well as the
    // membership.
    QStringList skus_of(const QList<Item> &items)
    {
        QStringList skus;
        for (const Item &i : items)
            skus << i.sku;
        return skus;
    }
};

// Leaves the id and both timestamps unset, so a test can copy those from the stored row and
// compare everything else against values it chose itself. The unit differs from the default one,
// which shows that it is really written.
Item full_item(qint64 category_id)
{
    Item i;
    i.sku = QStringLiteral("BAT-IP12");
    i.name = QStringLiteral("iPhone 12 電池");
    i.spec = QStringLiteral("2815mAh");
    i.category_id = category_id;
    i.unit = QStringLiteral("顆");
    i.location = QStringLiteral("A-01");
    i.reorder_point = 3;
    i.sale_warranty_days = 90;
    i.track_serial = true;
    i.note = QStringLiteral("原廠");
    return i;
}

TEST_F(ItemRepositoryTest, AddStoresTheTwelveFieldsAndReadsThemBack)
{
    const Category battery = repos().category.add(Category {QStringLiteral("電池")});
    Item wanted = full_item(*battery.id);
    wanted.id = 777;  // ignored
    wanted.created_at = QStringLiteral("1999-01-01 00:00:00");
    const Item added = repo().add(wanted);
    ASSERT_TRUE(added.id.has_value());
    EXPECT_NE(*added.id, 777);
    ASSERT_TRUE(added.created_at.has_value());
    EXPECT_NE(*added.created_at, QStringLiteral("1999-01-01 00:00:00"));
    ASSERT_TRUE(added.updated_at.has_value());

    // Built afresh from full_item because wanted carries the bogus id and date. The three values
    // chosen on insert are copied from added, so the comparison below tests the remaining fields.
    Item expected = full_item(*battery.id);
    expected.id = added.id;
    expected.created_at = added.created_at;
    expected.updated_at = added.updated_at;
    EXPECT_EQ(added, expected);
    EXPECT_EQ(repo().get(*added.id), added);
    EXPECT_EQ(repo().get_by_sku(QStringLiteral("BAT-IP12")), added);
    // Lookup by SKU respects case, unlike search, which ignores it for ASCII letters.
    EXPECT_FALSE(repo().get_by_sku(QStringLiteral("bat-ip12")).has_value());

    // Defaults and empty optionals survive the round trip.
    const Item plain = repo().add(item(QStringLiteral("P1")));
    EXPECT_EQ(plain.unit, QStringLiteral("個"));
    EXPECT_FALSE(plain.spec.has_value());
    EXPECT_FALSE(plain.category_id.has_value());
    EXPECT_TRUE(plain.is_active);
    EXPECT_FALSE(plain.track_serial);

    // Several at once: the stored ones among the ids, missing ids left out.
    EXPECT_EQ(repo().get_many({*plain.id, 999999, *added.id}),
        (QMap<qint64, Item> {{*added.id, added}, {*plain.id, *repo().get(*plain.id)}}));
    EXPECT_TRUE(repo().get_many({}).isEmpty());
}

TEST_F(ItemRepositoryTest, DuplicateSkuFailsAndStoresNothing)
{
    repo().add(item(QStringLiteral("PRT-00001")));
    // The name differs, so the repeated SKU alone causes the failure. It surfaces as SQLite's own
    // exception, not as a ValidationError with a message for the user.
    EXPECT_THROW(repo().add(item(QStringLiteral("PRT-00001"), QStringLiteral("另一個"))), SQLite::Exception);
    EXPECT_EQ(rows("items"), 1);
}

TEST_F(ItemRepositoryTest, UpdateAndDeactivate)
{
    Item stored = repo().add(item(QStringLiteral("OLD")));
    // The copy keeps the id, which is how update finds its row, while stored stays untouched as
    // the reference for created_at.
    Item changed = stored;
    changed.sku = QStringLiteral("NEW");
    changed.name = QStringLiteral("新名稱");
    changed.location = QStringLiteral("B-02");
    changed.reorder_point = 5;
    const Item updated = repo().update(changed);
    EXPECT_EQ(updated.sku, QStringLiteral("NEW"));
    EXPECT_EQ(updated.name, QStringLiteral("新名稱"));
    EXPECT_EQ(updated.location, QStringLiteral("B-02"));
    EXPECT_EQ(updated.reorder_point, 5);
    EXPECT_EQ(updated.created_at, stored.created_at);
    // The old SKU no longer resolves, so the row was changed in place and not added a second time.
    EXPECT_FALSE(repo().get_by_sku(QStringLiteral("OLD")).has_value());

    repo().deactivate(*stored.id);
    EXPECT_FALSE(repo().get(*stored.id)->is_active);
    repo().deactivate(9999);  // unknown: nothing happens
    EXPECT_EQ(rows("items"), 1);
}

TEST_F(ItemRepositoryTest, UpdateRefusals)
{
    // Two different refusals: an item that was never given an id, and one whose id matches no row.
    // Update never falls back to inserting, so the table stays empty and the commit count stays at
    // zero.
    EXPECT_EQ(
        validation_message([&] { repo().update(item(QStringLiteral("X"))); }), QStringLiteral("更新的料件必須帶 id"));
    Item ghost = item(QStringLiteral("GHOST"));
    ghost.id = 4242;
    EXPECT_EQ(validation_message([&] { repo().update(ghost); }), QStringLiteral("要更新的料件不存在"));
    EXPECT_EQ(rows("items"), 0);
    EXPECT_EQ(commits(), 0);
}

TEST_F(ItemRepositoryTest, ListAllByNameWithOrWithoutRetired)
{
    repo().add(item(QStringLiteral("S1"), QStringLiteral("電池")));
    repo().add(item(QStringLiteral("S2"), QStringLiteral("b")));
    Item retired = item(QStringLiteral("S3"), QStringLiteral("A"));
    retired.is_active = false;
    repo().add(retired);
    repo().add(item(QStringLiteral("S4"), QStringLiteral("B")));
    // Names sort by character code, not alphabetically without case: "B" (0x42) comes before "b"
    // (0x62), and both before the Chinese name. That gives S4, S2, S1. With retired items
    // included, "A" (0x41) puts S3 in front.
    EXPECT_EQ(skus_of(repo().list_all()), (QStringList {"S4", "S2", "S1"}));
    EXPECT_EQ(skus_of(repo().list_all(true)), (QStringList {"S3", "S4", "S2", "S1"}));

    // The picker's labels: the active items in the same order, spec kept or null.
    Item with_spec = item(QStringLiteral("S5"), QStringLiteral("C"));
    with_spec.spec = QStringLiteral("6.1 吋");
    repo().add(with_spec);
    // Built from list_all without sorting, so list_labels has to agree on order too. The size
    // check keeps two empty lists from passing as equal: S1, S2, S4 and S5 are active, S3 is not.
    QList<ItemLabel> expected;
    for (const Item &active : repo().list_all())
        expected.append({active.sku, active.name, active.spec});
    EXPECT_EQ(repo().list_labels(), expected);
    EXPECT_EQ(expected.size(), 4);

    // The stock list's fields: the same active items, every field as the whole record has it.
    Item placed = item(QStringLiteral("S6"), QStringLiteral("D"));
    placed.location = QStringLiteral("B-2");
    placed.reorder_point = 3;
    placed.unit = QStringLiteral("片");
    placed.category_id = repos().category.add(Category {QStringLiteral("螢幕")}).id;
    placed.default_supplier_id = repos().partner.add(Partner {QStringLiteral("供應商"), true, false}).id;
    repo().add(placed);
    QList<ItemListing> listed = repo().list_listings();
    // The order of list_listings is not part of this check, so both lists are sorted by id before
    // they are compared position by position.
    std::sort(listed.begin(), listed.end(), [](const ItemListing &a, const ItemListing &b) { return a.id < b.id; });
    QList<Item> records = repo().list_all();
    std::sort(records.begin(), records.end(), [](const Item &a, const Item &b) { return *a.id < *b.id; });
    QList<ItemListing> whole;
    for (const Item &r : records)
        whole.append(
            {*r.id, r.spec, r.unit, r.location, r.category_id, r.default_supplier_id, r.reorder_point, r.created_at});
    EXPECT_EQ(listed, whole);
    // S1, S2, S4, S5 and the new S6; the retired S3 stays out.
    EXPECT_EQ(listed.size(), 5);
}

TEST_F(ItemRepositoryTest, SearchMatchesLiterallyInSkuOrName)
{
    // The SKUs come in pairs that tell literal matching from LIKE wildcards. If % were a wildcard,
    // "100%" would also find PRT-1000; if _ were one, "X_1" would also find XA1. The backslash
    // entry covers the usual escape character itself.
    repo().add(item(QStringLiteral("PRT-100%"), QStringLiteral("測試A")));
    repo().add(item(QStringLiteral("PRT-1000"), QStringLiteral("測試B")));
    repo().add(item(QStringLiteral("X_1"), QStringLiteral("測試C")));
    repo().add(item(QStringLiteral("XA1"), QStringLiteral("iPhone 螢幕")));
    repo().add(item(QStringLiteral("BS\\1"), QStringLiteral("反斜線")));
    // This one matches both "100%" and "測試" by text, so it would show up in those results if
    // inactive items were searched.
    Item retired = item(QStringLiteral("PRT-100%-OLD"), QStringLiteral("測試Z"));
    retired.is_active = false;
    repo().add(retired);

    // Blank text, whether spaces or a null string, finds nothing; it does not list every item.
    const struct {
        QString text;
        QStringList skus;
    } cases[] = {
        {QStringLiteral("100%"), {"PRT-100%"}},
        {QStringLiteral("X_1"), {"X_1"}},
        {QStringLiteral("S\\"), {"BS\\1"}},
        {QStringLiteral("iphone"), {"XA1"}},  // ASCII letters ignore case
        {QStringLiteral("\x1d 螢幕 \x1f"), {"XA1"}},  // trimmed, scanner separators included
        {QStringLiteral("測試"), {"PRT-100%", "PRT-1000", "X_1"}},  // by name, active only
        {QStringLiteral("   "), {}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(skus_of(repo().search(c.text)), c.skus) << c.text.toStdString();
    // The second argument caps the result. Three items match, and the cap keeps the first two in
    // the listed order.
    EXPECT_EQ(skus_of(repo().search(QStringLiteral("測試"), 2)), (QStringList {"PRT-100%", "PRT-1000"}));
}

TEST_F(ItemRepositoryTest, RandomSkuIsPrefixAndFiveLettersOrDigits)
{
    const QRegularExpression shape(QStringLiteral("^PRT-[A-Z0-9]{5}$"));
    // The codes are random, so several draws are checked; a single one could fit the pattern by
    // luck.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(shape.match(repo().next_auto_sku()).hasMatch());
    // The dash belongs to the prefix. With an empty prefix the result is the bare five-character
    // code, with no separator added.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{5}$")).match(repo().next_auto_sku(QString())).hasMatch());
}

// Kept outside the function because fixed_code is a free function with no object to hold its
// state. Tests reset it before counting.
int fixed_code_calls = 0;
// Returns the same code on each call, so once that code is taken no retry can succeed. A length of
// 5 gives "AAAAA".
QString fixed_code(int length)
{
    ++fixed_code_calls;
    return QString(length, u'A');
}

TEST_F(ItemRepositoryTest, RandomSkuGivesUpAfterAHundredMisses)
{
    // A second repository on the same connection, so it sees the rows that repo() stores.
    ItemRepository fixed(db(), &fixed_code);
    fixed_code_calls = 0;
    EXPECT_EQ(fixed.next_auto_sku(), QStringLiteral("PRT-AAAAA"));

    // Taken by a stored item or by a staged one: both count.
    for (const bool staged : {false, true}) {
        // The first pass takes the code with a stored row, the second with an entry in this set.
        // The second pass uses the prefix "Q-", so the row left by the first pass cannot be what
        // makes it fail.
        QSet<QString> reserved;
        if (staged)
            reserved.insert(QStringLiteral("Q-AAAAA"));
        else
            repo().add(item(QStringLiteral("PRT-AAAAA")));
        const QString prefix = staged ? QStringLiteral("Q-") : QStringLiteral("PRT-");
        fixed_code_calls = 0;
        try {
            // The false selects random codes; true would select sequence numbers.
            fixed.next_auto_sku(prefix, false, reserved);
            FAIL() << "a taken SKU was proposed";
        } catch (const RuntimeError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("無法產生不重複的 SKU，請手動輸入"));
        }
        // One draw per attempt and none after the limit is reached.
        EXPECT_EQ(fixed_code_calls, RANDOM_SKU_ATTEMPTS);
    }
    // The single row is the one added in the first pass; failed proposals store nothing.
    EXPECT_EQ(rows("items"), 1);
}

// One starting state and the SKU expected from it. The stored and retired lists become active and
// inactive rows, while reserved goes into the set handed to the call and never reaches the
// database. The context matters only when template_text is set.
struct SequenceCase {
    const char *title;
    std::vector<const char16_t *> stored;
    std::vector<const char16_t *> retired;
    std::vector<const char16_t *> reserved;
    const char16_t *template_text;  // nullptr: plain sequence with prefix "PRT-"
    SkuContext context;
    const char16_t *expected;
};

TEST_F(ItemRepositoryTest, SequenceNumbering)
{
    // An empty context for cases whose template needs no values. The fields are, in order,
    // supplier code, category code, category and year-month.
    const SkuContext none;
    // The next number is one above the highest number found between the fixed text before and
    // after the sequence. With PRT-00007, PRT-ABCDE and PRT-12, the middle "ABCDE" is not made of
    // digits and is skipped, 12 beats 7 as a number, and 13 padded to five places gives PRT-00013.
    // For {seq}-{year_month} with 2607, the row 0009-2608 has another suffix, so counting goes on
    // from 0003. The width is a minimum: 12346 stays whole at width 2.
    const SequenceCase cases[] = {
        {"plain, empty", {}, {}, {}, nullptr, none, u"PRT-00001"},
        {"template default width", {}, {}, {}, u"PRT-{seq}", none, u"PRT-0001"},
        {"highest of the digit-only middles", {u"PRT-00007", u"PRT-ABCDE", u"PRT-12"}, {}, {}, nullptr, none,
            u"PRT-00013"},
        {"reserved counts like stored", {u"PRT-00007", u"PRT-12"}, {}, {u"PRT-00013"}, nullptr, none, u"PRT-00014"},
        {"prefix compared with case", {u"prt-00050", u"PRT-00002"}, {}, {}, nullptr, none, u"PRT-00003"},
        {"retired items count", {}, {u"PRT-00041"}, {}, nullptr, none, u"PRT-00042"},
        {"supplier code", {}, {}, {}, u"{supplier_code}-{seq:4}", {QStringLiteral("ABC"), {}, {}, {}}, u"ABC-0001"},
        {"no supplier code", {}, {}, {}, u"{supplier_code}-{seq:4}", none, u"-0001"},
        {"sequence in the middle", {u"0003-2607", u"0009-2608"}, {}, {}, u"{seq}-{year_month}",
            {{}, {}, {}, QStringLiteral("2607")}, u"0004-2607"},
        {"width 0 numbers with 5", {}, {}, {}, u"{seq:0}", none, u"00001"},
        {"width 12", {}, {}, {}, u"X{seq:12}", none, u"X000000000001"},
        {"longer number written whole", {u"X12345"}, {}, {}, u"X{seq:2}", none, u"X12346"},
        {"full-width digits count", {u"PRT-\uff10\uff10\uff11\uff12"}, {}, {}, nullptr, none, u"PRT-00013"},
        {"full-width width", {}, {}, {}, u"W{seq:\uff16}", none, u"W000001"},
        {"superscripts are no digits", {u"PRT-\u00b9\u00b2"}, {}, {}, nullptr, none, u"PRT-00001"},
        {"legacy name", {u"C-00009"}, {}, {}, u"{分類代碼}-{流水號:5}", {{}, QStringLiteral("C"), {}, {}}, u"C-00010"},
        {"prefix with LIKE characters", {u"A%_\\B-0007", u"A%_\\C-0009"}, {}, {}, u"A%_\\B-{seq}", none,
            u"A%_\\B-0008"},
        {"suffix must match", {u"P-0005-X", u"P-0009-Y"}, {}, {}, u"P-{seq}-X", none, u"P-0006-X"},
    };
    for (const SequenceCase &c : cases) {
        SCOPED_TRACE(c.title);
        // Rows left from an earlier case could raise the highest number found or occupy the
        // expected SKU.
        db().exec("DELETE FROM items");
        store(c.stored);
        store(c.retired, false);
        QSet<QString> reserved;
        for (const char16_t *sku : c.reserved)
            reserved.insert(QString::fromUtf16(sku));
        // A null template means the plain sequence, where true asks for numbering instead of
        // random codes. Both routes receive the same reserved set.
        const QString got = c.template_text
            ? repo().next_templated_sku(QString::fromUtf16(c.template_text), c.context.supplier_code,
                c.context.category_code, c.context.category, c.context.year_month, reserved)
            : repo().next_auto_sku(QStringLiteral("PRT-"), true, reserved);
        EXPECT_EQ(got, QString::fromUtf16(c.expected));
    }
}

TEST_F(ItemRepositoryTest, SequenceNumbersDoNotOverflowOrAllocateWidely)
{
    // Forty digits are far beyond a 64-bit integer, so the increment must not pass through one.
    // Adding one carries through all the nines and gives a 1 followed by forty zeros.
    const QString nines(40, u'9');
    repo().add(item(QStringLiteral("PRT-") + nines));
    EXPECT_EQ(repo().next_auto_sku(QStringLiteral("PRT-"), true), QStringLiteral("PRT-1") + QString(40, u'0'));

    // The padding stops at the longest SKU there is.
    EXPECT_EQ(repo().next_templated_sku(QStringLiteral("Z{seq:999999999}")),
        QStringLiteral("Z") + QString(MAX_SKU_LENGTH - 1, u'0') + QStringLiteral("1"));
}

TEST_F(ItemRepositoryTest, TemplateWithoutSequenceIsProposedAsItIs)
{
    // The row already holds the SKU that the template expands to. Without {seq} there is nothing
    // to count up, so the same text is returned even though it is taken.
    repo().add(item(QStringLiteral("FIX-2607")));
    const QString fixed
        = repo().next_templated_sku(QStringLiteral("FIX-{year_month}"), {}, {}, {}, QStringLiteral("2607"));
    EXPECT_EQ(fixed, QStringLiteral("FIX-2607"));
    EXPECT_EQ(repo().next_templated_sku(QString()), QString());
    // An unknown placeholder expands to nothing. Qt treats a null and an empty string as equal, so
    // this accepts either.
    EXPECT_EQ(repo().next_templated_sku(QStringLiteral("{foo}")), QString());
}

TEST_F(ItemRepositoryTest, SequenceGivesUpAfterAThousandMisses)
{
    // A candidate above the highest number can only be taken when the stored
    // SKU reads back differently from what was asked for: SQLite keeps a lone
    // surrogate as U+FFFD, so these SKUs never parse under the prefix.
    const QString prefix = QString(QChar(0xD800)) + QStringLiteral("-");
    {
        UnitOfWork uow = repos().unit_of_work();
        // Fills numbers 1 to 999 when the limit is 1000, padded to five places as the sequence
        // writes them. None of them parses under the prefix, so numbering starts again from 1 and
        // meets each one as taken. The thousandth attempt, 01000, is still free.
        for (int n = 1; n < SEQUENCE_SKU_ATTEMPTS; ++n)
            repo().add(item(prefix + QStringLiteral("%1").arg(n, 5, 10, QChar(u'0'))));
        uow.commit();
    }
    EXPECT_EQ(repo().next_auto_sku(prefix, true), prefix + QStringLiteral("01000"));
    // Takes that last candidate too, so the next call uses up all its attempts and throws.
    repo().add(item(prefix + QStringLiteral("01000")));
    try {
        repo().next_auto_sku(prefix, true);
        FAIL() << "a taken SKU was proposed";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("無法產生不重複的 SKU，請手動輸入"));
    }
}

// Statements the connection ran that stepped through a whole table.
struct ScanCounter {
    // A sum of rows stepped over, not a number of statements. Zero means that no traced statement
    // advanced through a table scan.
    int full_scan_steps = 0;
    // Has the signature sqlite3_trace_v2 demands, so it is static and gets its object through the
    // context pointer. For a profile event, which fires when a statement finishes, the third
    // argument is the prepared statement.
    static int on_profile(unsigned, void *self, void *stmt, void *)
    {
        // The final 0 reads the statement's counter without resetting it.
        static_cast<ScanCounter *>(self)->full_scan_steps
            += sqlite3_stmt_status(static_cast<sqlite3_stmt *>(stmt), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        return 0;
    }
};

TEST_F(ItemRepositoryTest, SequenceLooksOnlyAtSkusWithThePrefix)
{
    {
        UnitOfWork uow = repos().unit_of_work();
        // Enough unrelated rows that a scan of the table would show clearly in the counter.
        for (int n = 0; n < 300; ++n)
            repo().add(item(QStringLiteral("OTHER-%1").arg(n)));
        repo().add(item(QStringLiteral("PRT-00020")));
        uow.commit();
    }
    ScanCounter counter;
    // Installed after the rows are written, so that the numbering call alone is measured.
    sqlite3_trace_v2(db().getHandle(), SQLITE_TRACE_PROFILE, &ScanCounter::on_profile, &counter);
    const QString next = repo().next_auto_sku(QStringLiteral("PRT-"), true);
    // Clears the hook while counter still exists. The connection holds a raw pointer to this local
    // and would otherwise call into it after the test returns.
    sqlite3_trace_v2(db().getHandle(), 0, nullptr, nullptr);
    EXPECT_EQ(next, QStringLiteral("PRT-00021"));
    EXPECT_EQ(counter.full_scan_steps, 0);
}

}  // namespace
}  // namespace tolvane::test
