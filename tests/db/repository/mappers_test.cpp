/*
 * Feeds single result rows to the mapping functions and checks the records that come out:
 * enumeration text, NULLs, flags and numbers. Each row must be stepped to before it is mapped. Two
 * tests select literals under column aliases, which lets them choose exact values without storing
 * anything; the third reads a real row.
 */
#include "db/repository/mappers.h"

#include "models/errors.h"
#include "support/db_fixture.h"

#include <SQLiteCpp/Statement.h>

namespace tolvane::test {
namespace {

using MappersTest = DbTest;

TEST_F(MappersTest, LedgerRowBecomesARecordWithItsType)
{
    SQLite::Statement row(db(),
        "SELECT 3 AS item_id, 'sale' AS txn_type, -2 AS quantity, NULL AS unit_cost,"
        " 120.5 AS unit_sell_price, 80.25 AS cogs_unit, NULL AS supplier_id,"
        " 'R-1' AS reference_no, 9 AS work_order_id, 4 AS customer_id, NULL AS reason,"
        " '阿明' AS operator, '2026-07-01 10:00:00' AS txn_at, 1 AS warehouse_id,"
        " 11 AS id, '2026-07-01 10:00:01' AS created_at");
    ASSERT_TRUE(row.executeStep());
    const InventoryTransaction t = transaction_from_row(row);
    // The text 'sale' turns into the enumeration value, while the quantity keeps its negative sign
    // as stored.
    EXPECT_EQ(t.txn_type, TxnType::SALE);
    EXPECT_EQ(t.quantity, -2);
    EXPECT_FALSE(t.unit_cost.has_value());
    EXPECT_EQ(t.unit_sell_price, 120.5);
    EXPECT_EQ(t.cogs_unit, 80.25);
    EXPECT_EQ(t.operator_, QStringLiteral("阿明"));
    EXPECT_EQ(t.work_order_id, 9);
    EXPECT_EQ(t.id, 11);
}

TEST_F(MappersTest, UnknownStoredEnumerationTextFails)
{
    // The status 'lost' is unknown to the mapper, which throws and does not fall back to some
    // default status.
    SQLite::Statement row(db(),
        "SELECT 'W-1' AS order_no, NULL AS customer_id, NULL AS device, NULL AS fault,"
        " 'lost' AS status, 0 AS labor_cost, NULL AS imei, 0 AS warranty_days,"
        " NULL AS warranty_start, NULL AS note, 1 AS id, '' AS created_at,"
        " '' AS updated_at");
    ASSERT_TRUE(row.executeStep());
    EXPECT_THROW(work_order_from_row(row), ValidationError);
}

TEST_F(MappersTest, FlagsAndNullsOfAPartner)
{
    // The insert leaves out is_active and created_at, so the values checked below come from the
    // table's own defaults.
    db().exec("INSERT INTO partners (name, is_supplier, is_customer, code) VALUES ('大盤商', 1, 0, 'BIG')");
    SQLite::Statement row(db(), "SELECT * FROM partners");
    ASSERT_TRUE(row.executeStep());
    const Partner p = partner_from_row(row);
    EXPECT_TRUE(p.is_supplier);
    EXPECT_FALSE(p.is_customer);
    EXPECT_TRUE(p.is_active);
    EXPECT_EQ(p.code, QStringLiteral("BIG"));
    EXPECT_FALSE(p.tax_id.has_value());
    EXPECT_TRUE(p.created_at.has_value());
}

}  // namespace
}  // namespace tolvane::test
