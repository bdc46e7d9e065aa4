/*
 * Kills a process at random moments while it runs commit_purchase in a loop, and checks that the
 * database file never holds part of a purchase. The test starts its own executable with extra
 * environment variables; child_mode sees them and registers CrashChild, which commits and reports
 * on stdout until it dies. The parent reads the reports, kills the child, checks how the tables
 * fit together after each run and looks up every reported purchase at the end. All runs write to
 * the same database, so the run number in each reference keeps their SKUs and serial numbers
 * apart.
 */
#include "db/entries/purchase_entry.h"

#include "db/connection.h"
#include "db/repository/repo_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace tolvane::test {
namespace {

constexpr char CHILD_DB_ENV[] = "TOLVANE_TEST_PURCHASE_CHILD_DB";
constexpr char CHILD_RUN_ENV[] = "TOLVANE_TEST_PURCHASE_CHILD_RUN";
// Serves as the quantity of each entry too, so a stored row can be checked against its number of
// units.
constexpr int SERIALS_PER_ENTRY = 3;

// Started again by the test below as the process that gets killed: commits
// purchases with serial numbers against the database named in the
// environment, one line "committed <reference>" after each, until it dies.
// It runs as a global test environment, after every static object of the
// program is built and before any test.
class CrashChild : public ::testing::Environment {
public:
    // Does not return: the loop ends by the kill or through _Exit. If it returned, the child would
    // go on to run the tests, this crash test among them, and start children of its own.
    void SetUp() override
    {
        const int run = qEnvironmentVariableIntValue(CHILD_RUN_ENV);
        try {
            auto db = get_connection(qEnvironmentVariable(CHILD_DB_ENV));
            Repositories repos(*db);
            const qint64 warehouse_id = repos.warehouse.default_id();
            for (int n = 0;; ++n) {
                // Run 7 gives R7-0, R7-1, R7-2 and so on. R7-2 is booked on SKU R7-0 but has its
                // own reference, operator and serial numbers.
                const QString reference = QStringLiteral("R%1-%2").arg(run).arg(n);
                // Every third entry restocks the run's first item; the others add an item and a category.
                const bool restock = n % 3 == 2;
                PurchaseEntry entry;
                entry.sku = restock ? QStringLiteral("R%1-0").arg(run) : reference;
                entry.name = QStringLiteral("測試料件 ") + reference;
                entry.category = restock ? QString() : QStringLiteral("分類 ") + reference;
                entry.location = QStringLiteral("架 ") + reference;
                // A different operator for each entry lets the check find one that was remembered
                // without its purchase.
                entry.operator_ = QStringLiteral("員 ") + reference;
                entry.reference_no = reference;
                entry.quantity = SERIALS_PER_ENTRY;
                entry.unit_cost = 100 + n;
                entry.warehouse_id = warehouse_id;
                entry.track_serial = true;
                for (int k = 1; k <= SERIALS_PER_ENTRY; ++k)
                    entry.serial_nos << reference + QStringLiteral("-SN%1").arg(k);
                commit_purchase(repos, entry);
                // Printed only after commit_purchase has returned, so a reported reference must
                // survive the kill. Without the flush the line would sit in the buffer of the pipe
                // and be lost with the process.
                std::printf("committed %s\n", reference.toUtf8().constData());
                std::fflush(stdout);
            }
        } catch (const std::exception &error) {
            std::fprintf(stderr, "child failed: %s\n", error.what());
            std::fflush(stderr);
            // Leaves at once without running any test. The parent sees that the child has stopped
            // and shows its stderr.
            std::_Exit(2);
        }
    }
};

// The value itself is not needed; initializing it registers the environment before main can call
// RUN_ALL_TESTS. GoogleTest takes ownership of the object.
[[maybe_unused]] const bool child_mode = [] {
    if (qEnvironmentVariableIsEmpty(CHILD_DB_ENV))
        return false;
    ::testing::AddGlobalTestEnvironment(new CrashChild);
    return true;
}();

// The references of the complete "committed" lines in the child's output
// (which also holds the test runner's banner).
QStringList reported_commits(const QByteArray &out)
{
    QStringList references;
    // Cuts after the last newline, so a line that has only partly arrived is not counted:
    // "committed R1-0\ncommitted R1" yields R1-0 alone. With no newline at all lastIndexOf gives
    // -1 and nothing is left to split.
    const QList<QByteArray> lines = out.left(out.lastIndexOf('\n') + 1).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("committed "))
            references << QString::fromUtf8(line.mid(10));
    }
    return references;
}

class PurchaseCrashTest : public RepoTest {
protected:
    qint64 count(const char *sql)
    {
        SQLite::Statement query(db(), sql);
        query.executeStep();
        return query.getColumn(0).getInt64();
    }

    // Everything the database must hold after any kill.
    void expect_whole_purchases_only()
    {
        EXPECT_EQ(db().execAndGet("PRAGMA integrity_check").getString(), "ok");
        EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
        // Every purchase row has all its units, and every unit its row.
        EXPECT_EQ(count("SELECT COUNT(*) FROM inventory_transactions t WHERE t.txn_type = 'purchase' AND "
                        "t.quantity <> (SELECT COUNT(*) FROM serial_units s WHERE s.purchase_txn_id = t.id)"),
            0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM serial_units s WHERE NOT EXISTS "
                        "(SELECT 1 FROM inventory_transactions t WHERE t.id = s.purchase_txn_id)"),
            0);
        // Items, categories and remembered operators only ever come with their purchase.
        EXPECT_EQ(count("SELECT COUNT(*) FROM items i WHERE NOT EXISTS "
                        "(SELECT 1 FROM inventory_transactions t WHERE t.item_id = i.id)"),
            0);
        // Holds because a restock passes an empty category, while a new category comes with a new
        // item.
        EXPECT_EQ(count("SELECT COUNT(*) FROM categories c WHERE NOT EXISTS "
                        "(SELECT 1 FROM items i WHERE i.category_id = c.id)"),
            0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM field_options f WHERE f.field = 'operator' AND NOT EXISTS "
                        "(SELECT 1 FROM inventory_transactions t WHERE t.operator = f.value)"),
            0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM inventory_transactions t WHERE NOT EXISTS "
                        "(SELECT 1 FROM field_options f WHERE f.field = 'operator' AND f.value = t.operator)"),
            0);
    }

    bool purchase_stored(const QString &reference)
    {
        // SUM over no rows is NULL, which COALESCE turns into 0. A stored purchase is exactly one
        // row with a quantity of 3, so a doubled one fails as well.
        SQLite::Statement query(db(),
            "SELECT COUNT(*), COALESCE(SUM(quantity), 0) FROM inventory_transactions "
            "WHERE reference_no = ? AND txn_type = 'purchase'");
        query.bind(1, reference.toStdString());
        query.executeStep();
        return query.getColumn(0).getInt64() == 1 && query.getColumn(1).getInt64() == SERIALS_PER_ENTRY;
    }
};

TEST_F(PurchaseCrashTest, KilledAtRandomMomentsItLeavesWholePurchasesOnly)
{
    constexpr int RUNS = 50;
    // A new seed each time tries other kill moments; the trace prints it with any failure.
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> commits_before_kill(1, 4);
    std::uniform_int_distribution<int> extra_microseconds(0, 4000);

    QSet<QString> reported;
    for (int run = 0; run < RUNS; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CHILD_DB_ENV), db_path());
        env.insert(QString::fromLatin1(CHILD_RUN_ENV), QString::number(run));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForStarted(10000));

        // Let it commit a few, then kill it wherever it is.
        const int target = commits_before_kill(random);
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        // Ends when enough commits are reported, when the child stops by itself or after 20
        // seconds. The two assertions below tell these outcomes apart.
        while (
            reported_commits(out).size() < target && child.state() == QProcess::Running && waited.elapsed() < 20000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        ASSERT_GE(reported_commits(out).size(), target) << "child too slow";
        // Up to 4 ms more lets the kill land at different points of the commit that follows.
        std::this_thread::sleep_for(std::chrono::microseconds(extra_microseconds(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        // The child's own _Exit(2) would count as a normal exit, so this confirms that the kill
        // ended it.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        // Commits reported between the last read and the kill must be found in the database too.
        out += child.readAllStandardOutput();

        for (const QString &reference : reported_commits(out))
            reported.insert(reference);
        expect_whole_purchases_only();
        // Later runs would only add failures from a database that is already damaged.
        if (HasFailure())
            break;
    }
    for (const QString &reference : reported)
        EXPECT_TRUE(purchase_stored(reference)) << reference.toStdString();
    // More rows than reports are fine: the kill can hit after a commit but before its line is
    // printed.
    EXPECT_GE(count("SELECT COUNT(*) FROM inventory_transactions"), reported.size());
    RecordProperty("reported_commits", static_cast<int>(reported.size()));
}

}  // namespace
}  // namespace tolvane::test
