/*
 * Runs the work order repository against a real SQLite database and compares what it returns with
 * exact values. Tests add orders through the repository, then use plain SQL through db() where
 * they need chosen creation times, an old stamp or thousands of numbers, and read the result back
 * through the repository. The fixture supplies the repository, a builder for minimal orders and
 * these SQL shortcuts. Several tests expect empty results or a first number of RO-0001 at the
 * start, so they depend on the fixture beginning with no work orders.
 */
#include "db/repository/work_order_repository.h"

#include "db/repository/repo_fixture.h"
#include "db/repository/sql_values.h"
#include "models/errors.h"

#include <SQLiteCpp/Exception.h>

namespace tolvane::test {
namespace {

// db() and repos() come from RepoTest and have to reach the same database, because rows written
// here by plain SQL are read back through the repository.
class WorkOrderRepositoryTest : public RepoTest {
protected:
    WorkOrderRepository &repo() { return repos().work_order; }

    // Sets only the number and the status. The id stays unset until add stores the record, which
    // UpdateRefusals relies on for its first case.
    WorkOrder order(const QString &no, WorkOrderStatus status = WorkOrderStatus::OPEN)
    {
        WorkOrder o;
        o.order_no = no;
        o.status = status;
        return o;
    }

    // Many numbers at once, in one transaction, straight into the table.
    void insert_numbers(const QString &prefix, int from, int to)
    {
        // A single commit for the whole batch keeps 10,000 inserts quick; without it SQLite would
        // commit after each row.
        db().exec("BEGIN");
        SQLite::Statement insert(db(), "INSERT INTO work_orders (order_no) VALUES (?)");
        for (int n = from; n <= to; ++n) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset.
            insert.reset();
            // Four is a minimum width: 7 becomes 0007, while 10001 keeps its five digits.
            bind_all(insert, prefix + QString::number(n).rightJustified(4, u'0'));
            insert.exec();
        }
        db().exec("COMMIT");
    }

    // Orders added in one test usually share the same creation second, so tests about sequence or
    // months set the time after adding.
    void set_created_at(qint64 id, const QString &at)
    {
        SQLite::Statement stmt(db(), "UPDATE work_orders SET created_at = ? WHERE id = ?");
        bind_all(stmt, at, id);
        stmt.exec();
    }

    // Keeps the list order, so one comparison covers both which orders came back and their
    // sequence.
    QStringList numbers(const QList<WorkOrder> &orders)
    {
        QStringList out;
        for (const WorkOrder &o : orders)
            out << o.order_no;
        return out;
    }
};

TEST_F(WorkOrderRepositoryTest, AddStoresTheTenFieldsAndReadsThemBack)
{
    // The order's customer_id has to name a stored partner, so the customer is added first and its
    // new id is used.
    const qint64 customer = *repos().partner.add(Partner {QStringLiteral("客戶"), false, true}).id;
    WorkOrder full = order(QStringLiteral("RO-0001"), WorkOrderStatus::REPAIRING);
    full.customer_id = customer;
    full.device = QStringLiteral("iPhone 12");
    full.fault = QStringLiteral("螢幕破裂");
    full.labor_cost = 1500.5;
    full.imei = QStringLiteral("356938035643809");
    full.warranty_days = 90;
    full.warranty_start = QStringLiteral("2026-01-01");
    full.note = QStringLiteral("急件");

    const WorkOrder stored = repo().add(full);
    // Stops the test here if a generated value is missing, since the id is dereferenced below.
    ASSERT_TRUE(stored.id && stored.created_at && stored.updated_at);
    // Only the id and the two stamps are copied from the stored record. The other ten fields must
    // equal the input, so a field lost on the way shows up as a difference.
    WorkOrder expected = full;
    expected.id = stored.id;
    expected.created_at = stored.created_at;
    expected.updated_at = stored.updated_at;
    EXPECT_EQ(stored, expected);
    // add could return its input unchanged, so both lookups read the row again from the table.
    EXPECT_EQ(repo().get(*stored.id), stored);
    EXPECT_EQ(repo().get_by_no(QStringLiteral("RO-0001")), stored);
    // Lookup by number is case-sensitive: ro-0001 does not find RO-0001.
    EXPECT_FALSE(repo().get_by_no(QStringLiteral("ro-0001")).has_value());
    EXPECT_FALSE(repo().get(*stored.id + 1).has_value());
}

TEST_F(WorkOrderRepositoryTest, ATakenNumberIsRefusedByTheDatabase)
{
    repo().add(order(QStringLiteral("RO-0001")));
    const QStringList before = data_snapshot(db());
    // The uniqueness failure reaches the caller as the raw SQLite exception, not as a validation
    // error. The snapshots around it show that the refused insert left the data as it was.
    EXPECT_THROW(repo().add(order(QStringLiteral("RO-0001"))), SQLite::Exception);
    EXPECT_EQ(data_snapshot(db()), before);
}

TEST_F(WorkOrderRepositoryTest, UpdateWritesTheFieldsAndMovesUpdatedAt)
{
    WorkOrder o = repo().add(order(QStringLiteral("RO-0001")));
    // Stamps have a resolution of one second, so an add and an update in quick succession can
    // carry the same one. The check at the end therefore compares with this fixed old time and not
    // with the stamp that add returned.
    db().exec("UPDATE work_orders SET updated_at = '2000-01-01 00:00:00'");
    o.status = WorkOrderStatus::CLOSED;
    o.labor_cost = 800;
    o.device = std::nullopt;
    // The number can be changed too, because the row is found by id and not by order_no.
    o.order_no = QStringLiteral("RO-0009");
    const WorkOrder updated = repo().update(o);
    EXPECT_EQ(updated.status, WorkOrderStatus::CLOSED);
    EXPECT_EQ(updated.labor_cost, 800);
    EXPECT_EQ(updated.order_no, QStringLiteral("RO-0009"));
    EXPECT_EQ(updated.created_at, o.created_at);
    EXPECT_NE(updated.updated_at, QStringLiteral("2000-01-01 00:00:00"));
}

TEST_F(WorkOrderRepositoryTest, UpdateRefusals)
{
    // Two separate refusals: a record without an id, and one whose id matches no row, here 7 in an
    // empty table. The final row count shows that update does not fall back to inserting.
    EXPECT_EQ(validation_message([&] { repo().update(order(QStringLiteral("RO-0001"))); }),
        QStringLiteral("更新的工單必須帶 id"));
    WorkOrder ghost = order(QStringLiteral("RO-0001"));
    ghost.id = 7;
    EXPECT_EQ(validation_message([&] { repo().update(ghost); }), QStringLiteral("要更新的工單不存在"));
    EXPECT_EQ(rows("work_orders"), 0);
}

TEST_F(WorkOrderRepositoryTest, NextNumberCountsFromTheNumberOfOrders)
{
    struct Case {
        QStringList existing;
        QString prefix;
        QString expected;
    };
    const Case cases[] = {
        {{}, QStringLiteral("RO-"), QStringLiteral("RO-0001")},
        // A count, not the highest number: RO-0003 was never used.
        {{"RO-0001", "RO-0002", "X-1"}, QStringLiteral("RO-"), QStringLiteral("RO-0004")},
        // Count 2 proposes RO-0003, which is taken.
        {{"RO-0002", "RO-0003"}, QStringLiteral("RO-"), QStringLiteral("RO-0004")},
        {{"RO-0001"}, QStringLiteral("WO"), QStringLiteral("WO0002")},
        {{"RO-0001"}, QString(), QStringLiteral("0002")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.existing.join(',').toStdString());
        // The proposal starts from the number of rows, so orders left from the previous case would
        // shift it.
        db().exec("DELETE FROM work_orders");
        for (const QString &no : c.existing)
            repo().add(order(no));
        EXPECT_EQ(repo().next_auto_no(c.prefix), c.expected);
    }
    // The last case left one order, RO-0001, so the default prefix RO- gives count 1 plus 1.
    EXPECT_EQ(repo().next_auto_no(), QStringLiteral("RO-0002"));
}

TEST_F(WorkOrderRepositoryTest, NextNumberGrowsPastFourDigits)
{
    // 9999 orders make the next candidate 10000, which must come out with five digits and not be
    // cut to four.
    insert_numbers(QStringLiteral("RO-"), 1, 9999);
    EXPECT_EQ(repo().next_auto_no(), QStringLiteral("RO-10000"));
}

TEST_F(WorkOrderRepositoryTest, NextNumberGivesUpAfterTenThousandTakenNumbers)
{
    // 10,000 orders numbered 10001 to 20000: every candidate from 10001 on is taken.
    insert_numbers(QStringLiteral("RO-"), 10001, 20000);
    // The message is checked as well as the type, so the exception is caught by hand. FAIL leaves
    // the test at once if a number was returned.
    try {
        repo().next_auto_no();
        FAIL() << "a number was proposed";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("無法產生不重複的工單號，請手動輸入"));
    }
    // One free number at the very end of the range is still found.
    db().exec("DELETE FROM work_orders WHERE order_no = 'RO-20000'");
    // Keeps the count at 10,000 after the delete. With 9,999 orders the search would start at
    // RO-10000, which is free, and would never reach the end of the range. With 10,000 it starts
    // at 10001, and the 10,000th candidate is 20000.
    db().exec("INSERT INTO work_orders (order_no) VALUES ('X-1')");
    EXPECT_EQ(repo().next_auto_no(), QStringLiteral("RO-20000"));
}

TEST_F(WorkOrderRepositoryTest, ListsAreNewestFirstWithIdBreakingTies)
{
    const qint64 customer = *repos().partner.add(Partner {QStringLiteral("客戶"), false, true}).id;
    const WorkOrder a = repo().add(order(QStringLiteral("A"), WorkOrderStatus::OPEN));
    const WorkOrder b = repo().add(order(QStringLiteral("B"), WorkOrderStatus::CLOSED));
    WorkOrder with_customer = order(QStringLiteral("C"), WorkOrderStatus::REPAIRING);
    with_customer.customer_id = customer;
    const WorkOrder c = repo().add(with_customer);
    WorkOrder d_rec = order(QStringLiteral("D"), WorkOrderStatus::OPEN);
    d_rec.customer_id = customer;
    const WorkOrder d = repo().add(d_rec);
    // A and C share a time, so the higher id puts C first. D was added last but has the oldest
    // time and must come last, which shows that the time outranks the id.
    set_created_at(*a.id, QStringLiteral("2026-02-01 10:00:00"));
    set_created_at(*b.id, QStringLiteral("2026-01-01 10:00:00"));
    set_created_at(*c.id, QStringLiteral("2026-02-01 10:00:00"));
    set_created_at(*d.id, QStringLiteral("2025-12-31 23:59:59"));

    EXPECT_EQ(numbers(repo().list_all()), (QStringList {"C", "A", "B", "D"}));
    // An empty status list means no filter, not an empty result.
    EXPECT_EQ(numbers(repo().list_all({})), (QStringList {"C", "A", "B", "D"}));
    EXPECT_EQ(numbers(repo().list_all({WorkOrderStatus::OPEN})), (QStringList {"A", "D"}));
    EXPECT_EQ(
        numbers(repo().list_all({WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING})), (QStringList {"C", "A", "D"}));
    EXPECT_EQ(numbers(repo().list_by_customer(customer)), (QStringList {"C", "D"}));
    EXPECT_TRUE(repo().list_by_customer(customer + 1).isEmpty());
}

// The slim reads list the same orders in the same order as list_all, with
// the name of a customer (a retired one too), never of a supplier only.
TEST_F(WorkOrderRepositoryTest, LabelsAndLinesMatchTheRecordsWithTheCustomersName)
{
    const qint64 retired = *repos().partner.add(Partner {QStringLiteral("老客戶"), false, true}).id;
    // Deactivating keeps the partner row, so the name is still there for orders that refer to it.
    repos().partner.deactivate(retired);
    const qint64 supplier = *repos().partner.add(Partner {QStringLiteral("供應商"), true, false}).id;
    WorkOrder full = order(QStringLiteral("A"), WorkOrderStatus::REPAIRING);
    full.customer_id = retired;
    full.device = QStringLiteral("iPhone 12");
    full.fault = QStringLiteral("螢幕破裂");
    full.warranty_days = 90;
    full.warranty_start = QStringLiteral("2026-06-01");
    // The note, labour cost and IMEI are not part of a WorkOrderLine, so the comparison below
    // leaves them out.
    full.note = QStringLiteral("不在清單上");
    repo().add(full);
    WorkOrder supplied = order(QStringLiteral("B"), WorkOrderStatus::CLOSED);
    supplied.customer_id = supplier;
    repo().add(supplied);
    repo().add(order(QStringLiteral("C")));
    // A second order of the same customer shows the same name.
    WorkOrder again = order(QStringLiteral("D"), WorkOrderStatus::CLOSED);
    again.customer_id = retired;
    repo().add(again);

    // B has a customer_id, but it points to a partner that is only a supplier, so the name is
    // empty just as for C, which has none.
    const QMap<QString, std::optional<QString>> names {{QStringLiteral("A"), QStringLiteral("老客戶")},
        {QStringLiteral("B"), std::nullopt}, {QStringLiteral("C"), std::nullopt},
        {QStringLiteral("D"), QStringLiteral("老客戶")}};
    for (const QList<WorkOrderStatus> &statuses :
        {QList<WorkOrderStatus> {}, {WorkOrderStatus::OPEN, WorkOrderStatus::REPAIRING}, {WorkOrderStatus::CLOSED}}) {
        const QList<WorkOrder> records = repo().list_all(statuses);
        const QList<WorkOrderLabel> labels = repo().list_labels(statuses);
        const QList<WorkOrderLine> lines = repo().list_lines(statuses);
        // Equal sizes are required before indexing the three lists in parallel.
        ASSERT_EQ(labels.size(), records.size());
        ASSERT_EQ(lines.size(), records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            const WorkOrder &r = records[i];
            const std::optional<QString> customer = names.value(r.order_no);
            EXPECT_EQ(labels[i], (WorkOrderLabel {*r.id, r.order_no, customer}));
            EXPECT_EQ(lines[i],
                (WorkOrderLine {*r.id, r.order_no, customer, r.device, r.fault, r.status, r.warranty_days,
                    r.warranty_start, *r.created_at, *r.updated_at}));
        }
    }
}

TEST_F(WorkOrderRepositoryTest, StatusCountsAlwaysHoldAllThree)
{
    // A status without orders is present with 0 and not left out, so callers can look up each
    // status directly.
    const QMap<WorkOrderStatus, qint64> empty = repo().status_counts();
    EXPECT_EQ(empty,
        (QMap<WorkOrderStatus, qint64> {
            {WorkOrderStatus::OPEN, 0}, {WorkOrderStatus::REPAIRING, 0}, {WorkOrderStatus::CLOSED, 0}}));

    repo().add(order(QStringLiteral("A"), WorkOrderStatus::OPEN));
    repo().add(order(QStringLiteral("B"), WorkOrderStatus::CLOSED));
    repo().add(order(QStringLiteral("C"), WorkOrderStatus::CLOSED));
    EXPECT_EQ(repo().status_counts(),
        (QMap<WorkOrderStatus, qint64> {
            {WorkOrderStatus::OPEN, 1}, {WorkOrderStatus::REPAIRING, 0}, {WorkOrderStatus::CLOSED, 2}}));
}

TEST_F(WorkOrderRepositoryTest, MonthlyCountsNewestMonthFirst)
{
    EXPECT_TRUE(repo().monthly_counts().isEmpty());
    // The times sit on both sides of the turn from November to December and of the year, and are
    // not in date order, so neither insertion order nor id can produce the expected list.
    const char *months[] = {"2025-11-30 23:59:59", "2026-01-01 00:00:00", "2026-01-31 12:00:00", "2026-03-15 09:00:00",
        "2025-12-01 08:00:00"};
    int n = 0;
    for (const char *at : months)
        set_created_at(*repo().add(order(QStringLiteral("RO-%1").arg(++n))).id, QString::fromLatin1(at));

    // February 2026 has no orders and gets no entry.
    EXPECT_EQ(repo().monthly_counts(),
        (QList<MonthlyCount> {{QStringLiteral("2026-03"), 1}, {QStringLiteral("2026-01"), 2},
            {QStringLiteral("2025-12"), 1}, {QStringLiteral("2025-11"), 1}}));
    // The limit counts months that have orders: two entries reach back to January because February
    // is skipped. A limit of 0 gives an empty list.
    EXPECT_EQ(repo().monthly_counts(2),
        (QList<MonthlyCount> {{QStringLiteral("2026-03"), 1}, {QStringLiteral("2026-01"), 2}}));
    EXPECT_TRUE(repo().monthly_counts(0).isEmpty());
}

}  // namespace
}  // namespace tolvane::test
