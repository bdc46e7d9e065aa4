/*
 * Drives commit_outbound against a real repository database and compares the returned ledger row,
 * the serial units, the customer and the remembered operator with what was entered. SetUp books
 * purchases of a plain item and of a serial-tracked one, so each test starts with three of both in
 * the default warehouse. The tests for refused or failing entries take a data_snapshot once their
 * own setup is done and demand the same snapshot after the failed commit, so a partial write shows
 * up.
 */
#include "db/entries/outbound_entry.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

class OutboundEntryTest : public RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        _main_wh = repos().warehouse.default_id();
        _battery = *repos().item.add(item(QStringLiteral("BAT-1"), QStringLiteral("電池"))).id;
        stock_in(_battery, 3);
        Item phone = item(QStringLiteral("PH-1"), QStringLiteral("手機"));
        phone.track_serial = true;
        _phone = *repos().item.add(phone).id;
        // The purchase comes first because the units are linked to its row id. The tests rely on
        // the order of the units: _units[0] is IM-1, _units[1] is IM-2 and _units[2] is IM-3.
        const qint64 purchase = stock_in(_phone, 3);
        for (const ItemSerial &unit : repos().serial.add_many(
                 _phone, {QStringLiteral("IM-1"), QStringLiteral("IM-2"), QStringLiteral("IM-3")}, purchase))
            _units << *unit.id;
    }

    qint64 stock_in(qint64 item_id, int quantity)
    {
        PurchaseDetails details;
        // The sale test expects this cost back as cogs_unit on the outgoing row.
        details.unit_cost = 100.0;
        details.warehouse_id = _main_wh;
        return *repos().txn.record_purchase(item_id, quantity, details).id;
    }

    OutboundEntry entry(qint64 item_id, int quantity, bool sale = true) const
    {
        OutboundEntry e;
        e.item_id = item_id;
        e.is_sale = sale;
        e.quantity = quantity;
        e.warehouse_id = _main_wh;
        e.warehouse_name = QStringLiteral("總倉");
        return e;
    }

    // The quantity is taken from the number of picked units, so the two cannot disagree. The
    // customer is not stored by SetUp, so the commit has to create the partner.
    OutboundEntry phone_sale(const QList<qint64> &units) const
    {
        OutboundEntry e = entry(_phone, int(units.size()));
        e.serial_ids = units;
        e.customer_name = QStringLiteral("新客人");
        e.operator_ = QStringLiteral("小林");
        return e;
    }

    QString status(qint64 unit_id) { return repos().serial.get(unit_id)->status; }

    qint64 _main_wh = 0;
    qint64 _battery = 0;
    qint64 _phone = 0;
    QList<qint64> _units;
};

TEST_F(OutboundEntryTest, SaleStoresItsRowTheCustomerAndTheSoldUnitsInOneCommit)
{
    WorkOrder order;
    order.order_no = QStringLiteral("RO-1");
    const qint64 order_id = *repos().work_order.add(order).id;
    // IM-3 and IM-1 are picked, out of order and with IM-2 left between them, to show that the ids
    // decide which units are sold and that the neighbour stays in stock.
    OutboundEntry e = phone_sale({_units[2], _units[0]});
    e.sell_price = 12000.0;
    e.work_order_id = order_id;
    e.reference_no = QStringLiteral("DN-7");
    e.note = QStringLiteral("門市");

    const int before = commits();
    const InventoryTransaction row = commit_outbound(repos(), e, QStringLiteral("2026-05-04"));
    // A difference of one means that the new partner, the ledger row, the units and the operator
    // went in together.
    EXPECT_EQ(commits() - before, 1);

    const std::optional<Partner> customer = repos().partner.get_by_name(QStringLiteral("新客人"));
    ASSERT_TRUE(customer && customer->is_customer && !customer->is_supplier);
    EXPECT_EQ(row, *repos().txn.get(*row.id));
    EXPECT_EQ(row.txn_type, TxnType::SALE);
    // Outgoing stock is booked as a negative quantity: two units give -2.
    EXPECT_EQ(row.quantity, -2);
    EXPECT_EQ(row.unit_sell_price, 12000.0);
    EXPECT_EQ(row.cogs_unit, 100.0);
    EXPECT_EQ(row.customer_id, customer->id);
    EXPECT_EQ(row.work_order_id, order_id);
    EXPECT_EQ(row.reference_no, QStringLiteral("DN-7"));
    EXPECT_EQ(row.reason, QStringLiteral("門市"));
    EXPECT_EQ(row.operator_, QStringLiteral("小林"));
    EXPECT_EQ(row.warehouse_id, _main_wh);
    for (qint64 unit_id : {_units[0], _units[2]}) {
        const ItemSerial unit = *repos().serial.get(unit_id);
        EXPECT_EQ(unit.status, QStringLiteral("sold"));
        EXPECT_EQ(unit.sale_txn_id, row.id);
        EXPECT_EQ(unit.customer_id, customer->id);
        EXPECT_EQ(unit.sold_at, QStringLiteral("2026-05-04"));
    }
    EXPECT_EQ(status(_units[1]), QStringLiteral("in_stock"));
    EXPECT_EQ(repos().field_option.list_values(FIELD_OPERATOR), QStringList {QStringLiteral("小林")});
}

TEST_F(OutboundEntryTest, ScrapStoresNoSaleFieldsAndScrapsTheUnits)
{
    OutboundEntry e = phone_sale({_units[1]});
    e.is_sale = false;
    // With these two cleared no optional text is left in the entry, so the row must hold nulls and
    // no operator may be remembered.
    e.customer_name.clear();
    e.operator_.clear();
    const InventoryTransaction row = commit_outbound(repos(), e, QStringLiteral("2026-05-04"));
    EXPECT_EQ(row.txn_type, TxnType::SCRAP);
    EXPECT_EQ(row.quantity, -1);
    EXPECT_FALSE(
        row.unit_sell_price || row.customer_id || row.work_order_id || row.reference_no || row.reason || row.operator_);
    const ItemSerial unit = *repos().serial.get(_units[1]);
    EXPECT_EQ(unit.status, QStringLiteral("scrapped"));
    EXPECT_FALSE(unit.sold_at || unit.sale_txn_id);
    EXPECT_TRUE(repos().field_option.list_values(FIELD_OPERATOR).isEmpty());
}

TEST_F(OutboundEntryTest, StockIsCheckedAgainstWhatEarlierEntriesLeft)
{
    // Three were bought and two leave here, so one remains and a request for two more is refused,
    // whether as a sale or as scrap.
    commit_outbound(repos(), entry(_battery, 2), QString());
    const QStringList snapshot = data_snapshot(db());
    for (bool sale : {true, false}) {
        OutboundEntry e = entry(_battery, 2, sale);
        e.operator_ = QStringLiteral("阿明");
        EXPECT_EQ(validation_message([&] { commit_outbound(repos(), e, QString()); }),
            QStringLiteral("「總倉」庫存不足：目前庫存 1，無法出 2；請先盤點調整,或改由其他倉出庫。"));
        EXPECT_EQ(data_snapshot(db()), snapshot);
    }
    EXPECT_EQ(repos().stock.quantity_at(_battery, _main_wh), 1);
}

TEST_F(OutboundEntryTest, PickedUnitsNoLongerInStockFailBeforeAnyWrite)
{
    // The unit is marked after SetUp collected its id, as when another sale takes it between
    // picking and commit.
    repos().serial.mark_sold(_units[1]);
    struct Case {
        QList<qint64> units;
        QString error;
    };
    // The bad unit stands behind a good one, so code that checked while writing would already have
    // changed IM-1. A stored unit is named by its serial number, an unknown id as "#9999".
    const Case cases[] = {
        {{_units[0], _units[1]}, QStringLiteral("序號「IM-2」已不在庫（已售出 / 報廢）")},
        {{_units[0], 9999}, QStringLiteral("序號「#9999」已不在庫（已售出 / 報廢）")},
    };
    const QStringList snapshot = data_snapshot(db());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        EXPECT_EQ(validation_message([&] { commit_outbound(repos(), phone_sale(c.units), QString()); }), c.error);
        EXPECT_EQ(data_snapshot(db()), snapshot) << "no customer, row or unit change";
    }
}

TEST_F(OutboundEntryTest, AFailureAfterTheFirstWriteRollsTheWholeEntryBack)
{
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so the
    // earlier writes disappear only if commit_outbound rolls back. The TEMP trigger belongs to
    // this connection and can be dropped for the retry.
    db().exec("CREATE TEMP TRIGGER fault BEFORE UPDATE ON serial_units WHEN NEW.serial_no = 'IM-2' "
              "BEGIN SELECT RAISE(ABORT, 'disk'); END");
    const QStringList snapshot = data_snapshot(db());
    EXPECT_ANY_THROW(commit_outbound(repos(), phone_sale({_units[0], _units[1]}), QString()));
    EXPECT_EQ(data_snapshot(db()), snapshot);
    EXPECT_FALSE(write_scope_open(db()));

    db().exec("DROP TRIGGER fault");
    commit_outbound(repos(), phone_sale({_units[0], _units[1]}), QString());
    // Three phones less the two of the retry leave one. The failed attempt took no stock, and the
    // single partner shows that it left no customer behind either.
    EXPECT_EQ(repos().stock.quantity_at(_phone, _main_wh), 1);
    EXPECT_EQ(rows("partners"), 1);
}

}  // namespace
}  // namespace tolvane::test
