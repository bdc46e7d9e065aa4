/*
 * Checks that committing a stock transfer books one linked pair of rows, and that a refused
 * transfer leaves the database as it was. The fixture puts 3 units of one item into the default
 * warehouse and adds a second, empty one. Both tests build their entries with move(), so the
 * quantities they try are measured against those 3 units.
 */
#include "db/entries/transfer_entry.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

class TransferEntryTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        _main_wh = repos().warehouse.default_id();
        _back_wh = *repos().warehouse.get_or_create(QStringLiteral("二號倉")).id;
        _screen = *repos().item.add(item(QStringLiteral("LCD-1"), QStringLiteral("螢幕"))).id;
        PurchaseDetails details;
        details.warehouse_id = _main_wh;
        repos().txn.record_purchase(_screen, 3, details);
    }

    // The source is the default warehouse whatever the target, and the names are fixed. move(1,
    // _main_wh) therefore carries two different names for one id, and its refusal has to come from
    // the ids.
    TransferEntry move(int quantity, qint64 to, const QString &note = {}) const
    {
        return TransferEntry {_screen, QStringLiteral("LCD-1"), QStringLiteral("螢幕"), quantity, _main_wh,
            QStringLiteral("總倉"), to, QStringLiteral("二號倉"), QStringLiteral("阿明"), note};
    }

    qint64 _main_wh = 0;
    qint64 _back_wh = 0;
    qint64 _screen = 0;
};

TEST_F(TransferEntryTest, ATransferReturnsItsTwoRowsUnderOneReference)
{
    struct Case {
        QString note;
        QString reason;
    };
    // Without a note the reason falls back to a default text; a note replaces it.
    for (const Case &c :
        {Case {QString(), QStringLiteral("倉庫調撥")}, Case {QStringLiteral("補門市"), QStringLiteral("補門市")}}) {
        SCOPED_TRACE(c.reason.toStdString());
        const QList<InventoryTransaction> rows = commit_transfer(repos(), move(1, _back_wh, c.note));
        ASSERT_EQ(rows.size(), 2);
        // Read back by id, so the returned rows must equal the stored ones in every compared
        // field.
        EXPECT_EQ(rows[0], *repos().txn.get(*rows[0].id));
        EXPECT_EQ(rows[1], *repos().txn.get(*rows[1].id));
        EXPECT_EQ(rows[0].warehouse_id, _main_wh);
        EXPECT_EQ(rows[0].quantity, -1);
        EXPECT_EQ(rows[1].warehouse_id, _back_wh);
        EXPECT_EQ(rows[1].quantity, 1);
        for (const InventoryTransaction &row : rows) {
            EXPECT_EQ(row.txn_type, TxnType::TRANSFER);
            EXPECT_TRUE(row.reference_no && row.reference_no->startsWith(QStringLiteral("TRF-")));
            EXPECT_EQ(row.reference_no, rows[0].reference_no);
            EXPECT_EQ(row.reason, c.reason);
            EXPECT_EQ(row.operator_, QStringLiteral("阿明"));
        }
    }
    // Two cases moved one unit each, and the operator used twice is remembered once.
    EXPECT_EQ(repos().stock.quantity_at(_screen, _back_wh), 2);
    EXPECT_EQ(repos().field_option.list_values(FIELD_OPERATOR), QStringList {QStringLiteral("阿明")});
}

TEST_F(TransferEntryTest, RefusedTransfersWriteNothing)
{
    const std::pair<TransferEntry, QString> cases[] = {
        {move(1, _main_wh), QStringLiteral("來源倉與目的倉不可相同")},
        {move(4, _back_wh), QStringLiteral("來源倉庫存不足（現有 3，欲調撥 4）")},
        {move(0, _back_wh), QStringLiteral("調撥數量必須為正整數")},
    };
    const QStringList snapshot = data_snapshot(db());
    for (const auto &[entry, error] : cases) {
        SCOPED_TRACE(error.toStdString());
        EXPECT_EQ(validation_message([&] { commit_transfer(repos(), entry); }), error);
        EXPECT_EQ(data_snapshot(db()), snapshot) << "no row, no remembered operator";
    }
}

}  // namespace
}  // namespace tolvane::test
