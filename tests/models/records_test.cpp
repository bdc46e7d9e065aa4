/*
 * Checks the plain record types and the enums stored as text. The records are exercised as values
 * with defaults, copies and comparison, and the low-stock rule is run both as a free function and
 * through StockLevel. For the enums, each array of members is walked beside a list of literal
 * texts, converting in both directions, and unknown texts must raise ValidationError.
 */
#include "models/models.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tolvane;

TEST(IsLowStock, OnlyAThresholdAboveZeroCounts)
{
    struct Case {
        qint64 stock;
        qint64 reorder_point;
        bool low;
    };
    // Stock equal to the threshold is already low, as in 5 / 5. With a threshold of 0 or less
    // nothing is low, not even a stock of -5.
    const Case cases[] = {
        {0, 0, false},
        {-5, 0, false},
        {10, -1, false},
        {5, 5, true},
        {6, 5, false},
        {-1, 1, true},
        {0, 1, true},
        {2, 1, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(is_low_stock(c.stock, c.reorder_point), c.low) << c.stock << " / " << c.reorder_point;
        // The same figures must give the same answer through the record. The threshold needs the
        // int cast because braces do not allow narrowing from qint64.
        const StockLevel row {.item_id = 1,
            .sku = "A1",
            .name = "x",
            .unit = "個",
            .reorder_point = int(c.reorder_point),
            .stock_qty = c.stock};
        EXPECT_EQ(row.is_low(), c.low);
    }
}

TEST(Records, DefaultsAreThoseOfANewUnstoredRecord)
{
    const Item item {.sku = "A1", .name = "螢幕"};
    EXPECT_EQ(item.unit, QStringLiteral("個"));
    EXPECT_EQ(item.reorder_point, 0);
    EXPECT_TRUE(item.is_active);
    EXPECT_FALSE(item.track_serial);
    // An id and timestamps are absent until the record has been stored.
    EXPECT_FALSE(item.id || item.created_at || item.updated_at);

    EXPECT_EQ(ItemSerial {}.status, QStringLiteral("in_stock"));
    EXPECT_EQ(WorkOrder {}.status, WorkOrderStatus::OPEN);
    EXPECT_TRUE(Partner {}.is_active);
    EXPECT_FALSE(Partner {}.is_supplier || Partner {}.is_customer);
    EXPECT_TRUE(Warehouse {}.is_active);
    EXPECT_FALSE(Warehouse {}.is_default);
}

TEST(Records, ChangingACopyLeavesTheOriginal)
{
    const Item stored {.sku = "A1", .name = "x", .id = 7};
    Item renamed = stored;
    renamed.name = "y";
    EXPECT_EQ(stored.name, "x");
    EXPECT_NE(renamed, stored);
    renamed.name = "x";
    EXPECT_EQ(renamed, stored);
}

TEST(Enums, EveryMemberRoundTripsThroughItsStoredText)
{
    // Written out by hand in the order of TXN_TYPES, because both are read with the same index.
    // Literal texts also catch a renaming made in both conversion functions, which a round trip
    // alone would not notice. A new member needs its text added here, or the index runs past the
    // list.
    const QStringList txn_texts {"purchase", "sale", "adjust", "scrap", "transfer"};
    for (std::size_t i = 0; i < TXN_TYPES.size(); ++i) {
        EXPECT_EQ(to_text(TXN_TYPES[i]), txn_texts[qsizetype(i)]);
        EXPECT_EQ(txn_type_from_text(txn_texts[qsizetype(i)]), TXN_TYPES[i]);
    }
    const QStringList status_texts {"open", "repairing", "closed"};
    for (std::size_t i = 0; i < WORK_ORDER_STATUSES.size(); ++i) {
        EXPECT_EQ(to_text(WORK_ORDER_STATUSES[i]), status_texts[qsizetype(i)]);
        EXPECT_EQ(work_order_status_from_text(status_texts[qsizetype(i)]), WORK_ORDER_STATUSES[i]);
    }
    const QStringList barcode_texts {"code128", "qr"};
    for (std::size_t i = 0; i < BARCODE_TYPES.size(); ++i) {
        EXPECT_EQ(to_text(BARCODE_TYPES[i]), barcode_texts[qsizetype(i)]);
        EXPECT_EQ(barcode_type_from_text(barcode_texts[qsizetype(i)]), BARCODE_TYPES[i]);
    }
}

TEST(Enums, UnknownTextIsRefusedAndNamed)
{
    // Stored texts are exact: no case folding, no trimming.
    for (const QString &bad : {QString("PURCHASE"), QString(" sale"), QString(""), QString("refund")})
        EXPECT_THROW(txn_type_from_text(bad), ValidationError) << bad.toStdString();
    EXPECT_THROW(work_order_status_from_text("done"), ValidationError);
    EXPECT_THROW(barcode_type_from_text("ean13"), ValidationError);
    // The throw itself is established above; this second call is there to read the message, which
    // has to quote the refused text.
    try {
        work_order_status_from_text("done");
    } catch (const ValidationError &e) {
        EXPECT_TRUE(e.message().contains("done"));
    }
}
