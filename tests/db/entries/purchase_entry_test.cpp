/*
 * Follows commit_purchase from the entry to the stored rows. A new SKU creates the category, item,
 * ledger row, serial units and remembered field values in one transaction, while a known SKU books
 * stock and leaves the item as it is. Failures come from bad input or from temporary SQLite
 * triggers, and the tests then look for anything the entry left behind. Photos are filed after the
 * purchase is committed, so their failures are looked for in the log while the purchase must
 * stand.
 */
#include "db/entries/purchase_entry.h"

#include "config.h"
#include "db/repository/repo_fixture.h"
#include "services/attachments.h"
#include "support/log_capture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <SQLiteCpp/Statement.h>

#include <vector>

namespace tolvane::test {
namespace {

class CommitEntryTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        _warehouse_id = repos().warehouse.default_id();
        Partner supplier;
        supplier.name = QStringLiteral("甲商");
        supplier.is_supplier = true;
        _supplier_id = *repos().partner.add(supplier).id;
    }

    // The smallest entry that can create an item. Category, supplier, prices, texts and serial
    // numbers stay unset, so a test fills in just what it is about.
    PurchaseEntry entry(const QString &sku, int quantity = 1) const
    {
        PurchaseEntry e;
        e.sku = sku;
        e.name = QStringLiteral("iPhone 13 電池");
        e.quantity = quantity;
        e.warehouse_id = _warehouse_id;
        e.warehouse_name = QStringLiteral("總倉");
        return e;
    }

    // Writes a real PNG, with the format given explicitly so that the file name does not decide
    // it. A failed save is recorded as a test failure, but the path is returned all the same.
    QString photo(const QString &name, QSize size = {64, 48}) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(10, 120, 200));
        const QString file = path(name);
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }

    // Searches subdirectories too and returns an empty list if the directory does not exist, so a
    // caller needs no check of its own.
    QStringList files_below(const QString &relative) const
    {
        QStringList files;
        QDirIterator it(QDir(config::attachments_dir()).filePath(relative), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    qint64 _warehouse_id = 0;
    qint64 _supplier_id = 0;
};

TEST_F(CommitEntryTest, NewItemWithSerialsIsStoredWhole)
{
    PurchaseEntry e = entry(QStringLiteral("BAT-13"), 2);
    e.spec = QStringLiteral("3227mAh");
    e.category = QStringLiteral("電池");
    e.unit = QStringLiteral("顆");
    e.location = QStringLiteral("A-1");
    e.reorder_point = 3;
    e.unit_cost = 450.5;
    // A price of zero counts as not given: the ledger row is expected to hold null, not 0.0.
    e.unit_sell_price = 0.0;
    e.supplier_id = _supplier_id;
    e.supplier_name = QStringLiteral("甲商");
    e.reference_no = QStringLiteral("PO-77");
    e.operator_ = QStringLiteral("小林");
    e.note = QStringLiteral("第一批");
    e.sale_warranty_days = 90;
    e.track_serial = true;
    // Deliberately not in alphabetical order, so the check below can tell input order from sorted
    // order. SN-B is stored first and therefore comes last in the newest-first list, as units[1].
    e.serial_nos = {QStringLiteral("SN-B"), QStringLiteral("SN-A")};

    const int before = commits();
    const CommittedPurchase result = commit_purchase(repos(), e);
    EXPECT_EQ(commits() - before, 1) << "one transaction for the whole entry";

    const Item &item = result.item;
    EXPECT_EQ(item.sku, QStringLiteral("BAT-13"));
    EXPECT_EQ(item.name, QStringLiteral("iPhone 13 電池"));
    EXPECT_EQ(item.spec, QStringLiteral("3227mAh"));
    EXPECT_EQ(item.category_id, repos().category.get_by_name(QStringLiteral("電池"))->id);
    EXPECT_EQ(item.default_supplier_id, _supplier_id);
    EXPECT_EQ(item.unit, QStringLiteral("顆"));
    EXPECT_EQ(item.location, QStringLiteral("A-1"));
    EXPECT_EQ(item.reorder_point, 3);
    EXPECT_EQ(item.sale_warranty_days, 90);
    EXPECT_TRUE(item.track_serial && item.is_active);
    // The entry's note describes this delivery, so it goes to the reason of the ledger row and the
    // item's own note stays null.
    EXPECT_FALSE(item.note.has_value());
    EXPECT_EQ(result.stock_qty, 2);

    const QList<InventoryTransaction> rows = repos().txn.list_by_item(*item.id);
    ASSERT_EQ(rows.size(), 1);
    const InventoryTransaction &row = rows.first();
    EXPECT_EQ(row.txn_type, TxnType::PURCHASE);
    EXPECT_EQ(row.quantity, 2);
    EXPECT_EQ(row.unit_cost, 450.5);
    EXPECT_FALSE(row.unit_sell_price.has_value());
    EXPECT_EQ(row.supplier_id, _supplier_id);
    EXPECT_EQ(row.reference_no, QStringLiteral("PO-77"));
    EXPECT_EQ(row.operator_, QStringLiteral("小林"));
    EXPECT_EQ(row.reason, QStringLiteral("第一批"));
    EXPECT_EQ(row.warehouse_id, _warehouse_id);

    const QList<ItemSerial> units = repos().serial.list_by_item(*item.id);  // newest first
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[1].serial_no, QStringLiteral("SN-B"));
    EXPECT_EQ(units[0].serial_no, QStringLiteral("SN-A"));
    for (const ItemSerial &unit : units) {
        EXPECT_EQ(unit.status, QStringLiteral("in_stock"));
        EXPECT_EQ(unit.purchase_txn_id, row.id);
    }

    EXPECT_EQ(repos().field_option.list_values(FIELD_UNIT), QStringList {QStringLiteral("顆")});
    EXPECT_EQ(repos().field_option.list_values(FIELD_LOCATION), QStringList {QStringLiteral("A-1")});
    EXPECT_EQ(repos().field_option.list_values(FIELD_OPERATOR), QStringList {QStringLiteral("小林")});
    // The category lives in its own table and must not turn up among the remembered field values
    // as well.
    EXPECT_TRUE(repos().field_option.list_values(QStringLiteral("category")).isEmpty());
}

TEST_F(CommitEntryTest, EmptyTextsAndZeroAmountsAreStoredAsNull)
{
    const CommittedPurchase result = commit_purchase(repos(), entry(QStringLiteral("PLAIN")));
    // An optional counts as true as soon as it holds a value, even an empty string or zero, so
    // this passes only if all of them are null.
    EXPECT_FALSE(
        result.item.spec || result.item.location || result.item.category_id || result.item.default_supplier_id);
    // No unit was entered, yet the item gets a default, and that default is remembered like a
    // typed one. The empty location is not remembered.
    EXPECT_EQ(result.item.unit, QStringLiteral("個"));
    const InventoryTransaction row = repos().txn.list_by_item(*result.item.id).first();
    EXPECT_FALSE(
        row.unit_cost || row.unit_sell_price || row.supplier_id || row.reference_no || row.operator_ || row.reason);
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_EQ(rows("serial_units"), 0);
    EXPECT_EQ(repos().field_option.list_values(FIELD_UNIT), QStringList {QStringLiteral("個")});
    EXPECT_TRUE(repos().field_option.list_values(FIELD_LOCATION).isEmpty());
}

TEST_F(CommitEntryTest, KnownSkuIsARestockThatChangesNoItemField)
{
    Item stored = item(QStringLiteral("OLD-1"), QStringLiteral("舊料"));
    stored = repos().item.add(stored);
    repos().txn.record_purchase(*stored.id, 4, PurchaseDetails {});
    repos().item.deactivate(*stored.id);
    // Read again after deactivate, because the copy in stored still shows the item as active. This
    // is the state that the restock must leave untouched.
    const Item retired = *repos().item.get(*stored.id);

    // Name, category, unit, serial tracking and reorder point all differ from what the item was
    // created with, so any field that was copied over would break the comparisons with retired.
    PurchaseEntry e = entry(QStringLiteral("OLD-1"), 3);
    e.name = QStringLiteral("新名稱");
    e.category = QStringLiteral("新分類");
    e.unit = QStringLiteral("盒");
    e.track_serial = true;
    e.reorder_point = 9;
    const CommittedPurchase result = commit_purchase(repos(), e);
    EXPECT_EQ(result.item, retired);
    EXPECT_EQ(*repos().item.get(*stored.id), retired);
    // The 4 booked directly and the 3 of this entry make 7.
    EXPECT_EQ(result.stock_qty, 7) << "all warehouses, retired items included";
    EXPECT_EQ(repos().txn.list_by_item(*stored.id).size(), 2);
}

TEST_F(CommitEntryTest, LaterEntryOfTheSameNewSkuRestocks)
{
    PurchaseEntry first = entry(QStringLiteral("NEW-1"), 1);
    PurchaseEntry second = entry(QStringLiteral("NEW-1"), 5);
    // The second entry was filled in as if the SKU were still new. Its name and location are
    // dropped, because the item exists by the time it is committed, and 1 plus 5 gives 6 in stock.
    second.name = QStringLiteral("另一個名字");
    second.location = QStringLiteral("B-9");
    const Item created = commit_purchase(repos(), first).item;
    const CommittedPurchase again = commit_purchase(repos(), second);
    EXPECT_EQ(again.item, created);
    EXPECT_EQ(again.stock_qty, 6);
    EXPECT_EQ(rows("items"), 1);
}

TEST_F(CommitEntryTest, ARestockWithoutANameWhoseSkuIsGoneFailsBeforeAnyWrite)
{
    PurchaseEntry e = entry(QStringLiteral("GONE-1"), 2);
    // Without a name no item can be created, so the entry can only be a restock. Category and
    // operator are filled in so that a write made before the SKU is looked up would change the
    // snapshot.
    e.name.clear();
    e.category = QStringLiteral("電池");
    e.operator_ = QStringLiteral("小林");
    const QStringList snapshot = data_snapshot(db());
    EXPECT_EQ(validation_message([&] { commit_purchase(repos(), e); }),
        QStringLiteral("找不到 SKU「GONE-1」的料件，請重新掃描"));
    EXPECT_EQ(data_snapshot(db()), snapshot);

    // Once the SKU exists the very same entry goes through, so the missing item was the only
    // obstacle.
    const Item stored = repos().item.add(item(QStringLiteral("GONE-1")));
    EXPECT_EQ(commit_purchase(repos(), e).item, stored);
}

TEST_F(CommitEntryTest, SecondEntryWithTheSameSerialFailsAndWritesNothing)
{
    PurchaseEntry first = entry(QStringLiteral("PHONE-A"), 2);
    first.track_serial = true;
    first.serial_nos = {QStringLiteral("IMEI-1"), QStringLiteral("IMEI-2")};
    // Its SKU, category and operator are all new, so each would leave a trace if it were stored
    // before the clash is noticed. IMEI-2 belongs to a different item, which shows that a serial
    // number may occur once across all items.
    PurchaseEntry second = entry(QStringLiteral("PHONE-B"), 1);
    second.category = QStringLiteral("手機");
    second.operator_ = QStringLiteral("阿明");
    second.track_serial = true;
    second.serial_nos = {QStringLiteral("IMEI-2")};

    commit_purchase(repos(), first);
    const QStringList snapshot = data_snapshot(db());
    EXPECT_EQ(validation_message([&] { commit_purchase(repos(), second); }), QStringLiteral("序號「IMEI-2」已存在"));
    EXPECT_EQ(data_snapshot(db()), snapshot);
    EXPECT_EQ(repos().serial.list_by_item(*repos().item.get_by_sku(QStringLiteral("PHONE-A"))->id).size(), 2);
}

// A database failure at each write after the category: the whole entry is
// gone, and a second submit records it exactly once.
TEST_F(CommitEntryTest, AFailureAnywhereInTheEntryRollsAllOfItBack)
{
    struct Case {
        const char *step;
        const char *fault;  // SQL that makes that step fail; undone by "DROP TRIGGER fault"
    };
    // The WHEN clauses let other rows pass: U-1 is accepted before U-2 fails, and values of other
    // fields can still be remembered when the operator is refused.
    const Case cases[] = {
        {"item", "CREATE TEMP TRIGGER fault BEFORE INSERT ON items BEGIN SELECT RAISE(ABORT, 'disk'); END"},
        {"ledger row",
            "CREATE TEMP TRIGGER fault BEFORE INSERT ON inventory_transactions BEGIN SELECT RAISE(ABORT, 'disk'); END"},
        {"second serial unit",
            "CREATE TEMP TRIGGER fault BEFORE INSERT ON serial_units WHEN NEW.serial_no = 'U-2' "
            "BEGIN SELECT RAISE(ABORT, 'disk'); END"},
        {"remembered operator",
            "CREATE TEMP TRIGGER fault BEFORE INSERT ON field_options WHEN NEW.field = 'operator' "
            "BEGIN SELECT RAISE(ABORT, 'disk'); END"},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // The retry at the end of each round stores its SKU. Using the same one again would make
        // the next round a restock that creates no item, so the number goes into the SKU,
        // category, location and operator.
        PurchaseEntry e = entry(QStringLiteral("FAIL-%1").arg(++run), 2);
        e.category = QStringLiteral("分類 %1").arg(run);
        e.location = QStringLiteral("C-%1").arg(run);
        e.operator_ = QStringLiteral("操作員 %1").arg(run);
        e.track_serial = true;
        e.serial_nos = {QStringLiteral("U-1"), QStringLiteral("U-2")};

        const QStringList snapshot = data_snapshot(db());
        db().exec(c.fault);
        EXPECT_ANY_THROW(commit_purchase(repos(), e));
        EXPECT_EQ(data_snapshot(db()), snapshot);
        // A scope still open here would mean that the exception got out while the transaction was
        // pending.
        EXPECT_FALSE(write_scope_open(db()));

        db().exec("DROP TRIGGER fault");
        const CommittedPurchase result = commit_purchase(repos(), e);
        // Two in stock from a single ledger row: the failed attempt added nothing that the retry
        // could double.
        EXPECT_EQ(result.stock_qty, 2);
        EXPECT_EQ(repos().txn.list_by_item(*result.item.id).size(), 1);
        // Free the serial numbers for the next case.
        db().exec("DELETE FROM serial_units");
    }
}

TEST_F(CommitEntryTest, LedgerFailureWithoutWarehouseKeepsNoCategoryOrItem)
{
    PurchaseEntry e = entry(QStringLiteral("NOWH"));
    e.category = QStringLiteral("孤兒分類");
    // Only the warehouse id is bad. The category and the item are valid by themselves and would
    // stay behind as orphans if the entry were not undone as a whole.
    e.warehouse_id = _warehouse_id + 100;  // not stored
    EXPECT_ANY_THROW(commit_purchase(repos(), e));
    EXPECT_EQ(rows("categories"), 0);
    EXPECT_EQ(rows("items"), 0);
    EXPECT_EQ(committed_rows("items"), 0);
}

TEST_F(CommitEntryTest, PhotosAreFiledAfterThePurchaseAndTheirFailuresOnlyLogged)
{
    const QString good = photo(QStringLiteral("box.png"));
    const QString gone = photo(QStringLiteral("gone.png"));
    // The image is created first and then deleted, which leaves a plausible path with no file
    // behind it.
    QFile::remove(gone);
    // Has a photo's extension but plain text inside, so it can be refused only by looking at the
    // content.
    const QString text = path(QStringLiteral("notes.jpg"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a photo");
    }
    PurchaseEntry e = entry(QStringLiteral("PIC-1"), 1);
    e.track_serial = true;
    e.serial_nos = {QStringLiteral("PIC-SN")};
    // The good photo stands between two bad ones: the first failure must not stop the rest, and
    // the last must not undo what was filed.
    e.photo_paths = {gone, good, text};

    // Has to exist before the commit, since the failures appear nowhere but in the log.
    LogCapture log;
    const CommittedPurchase result = commit_purchase(repos(), e);
    const InventoryTransaction row = repos().txn.list_by_item(*result.item.id).first();
    EXPECT_EQ(result.stock_qty, 1);
    EXPECT_TRUE(repos().serial.get_by_serial(QStringLiteral("PIC-SN")).has_value());

    const QList<Attachment> photos = repos().attachment.list_by_transaction(*row.id);
    ASSERT_EQ(photos.size(), 1);
    // The stored path is relative and starts with the id of the ledger row, so a photo can be
    // filed only once that row exists. attachment_abs_path turns it into a path that can be
    // opened.
    EXPECT_TRUE(photos[0].file_path.startsWith(QStringLiteral("txn/%1/").arg(*row.id)));
    EXPECT_FALSE(photos[0].caption.has_value());
    EXPECT_TRUE(QFile::exists(attachment_abs_path(photos[0].file_path)));
    EXPECT_TRUE(QFile::exists(good)) << "the source stays where it was";

    QStringList failures;
    // Takes only critical lines of this one category, so other log output does not disturb the
    // count. Just the first line of each message is compared, as the text after it may vary with
    // the error.
    for (const LogRecord &line : LogCapture::records()) {
        if (line.type == QtCriticalMsg && line.category == QStringLiteral("ui.views.purchase.commit"))
            failures << line.message.section(u'\n', 0, 0);
    }
    EXPECT_EQ(failures,
        (QStringList {QStringLiteral("到貨照片綁定失敗（進貨已登錄）：") + gone,
            QStringLiteral("到貨照片綁定失敗（進貨已登錄）：") + text}));
}

TEST_F(CommitEntryTest, AStoredPhotoWhoseRowFailsIsRemovedAgain)
{
    // Lets the photo file be stored but refuses its row, which is the case where a file could
    // remain that no row points to.
    db().exec("CREATE TEMP TRIGGER fault BEFORE INSERT ON attachments BEGIN SELECT RAISE(ABORT, 'disk'); END");
    PurchaseEntry e = entry(QStringLiteral("PIC-2"), 1);
    e.photo_paths = {photo(QStringLiteral("a.png")), photo(QStringLiteral("b.png"))};
    LogCapture log;
    const CommittedPurchase result = commit_purchase(repos(), e);
    const qint64 txn_id = *repos().txn.list_by_item(*result.item.id).first().id;
    // The purchase was committed before the photos were tried, so it stays although both of them
    // fail.
    EXPECT_EQ(committed_rows("inventory_transactions"), 1);
    EXPECT_EQ(rows("attachments"), 0);
    EXPECT_TRUE(files_below(QStringLiteral("txn/%1").arg(txn_id)).isEmpty());
    // One record for each photo shows that the second was still attempted after the first had
    // failed.
    EXPECT_EQ(LogCapture::records().size(), 2u);
}

}  // namespace
}  // namespace tolvane::test
