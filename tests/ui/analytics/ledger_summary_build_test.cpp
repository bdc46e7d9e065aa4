/*
 * Checks that the stored ledger summary is only a shortcut: the dashboard has to show the same
 * figures with it and without it. The fixture fills a small ledger, and the test then removes,
 * outdates and finally keeps the summary, refreshing it on a worker and waiting for each rebuild
 * before looking at the state.
 */
#include "ui/analytics/ledger_summary_build.h"

#include "db/ledger_summary.h"
#include "db/repository/repo_fixture.h"
#include "ui/analytics/dashboard_view.h"
#include "ui/kit/async.h"

#include <QLabel>
#include <QProgressDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class LedgerSummaryBuildTest : public test::RepoTest {
protected:
    void SetUp() override
    {
        RepoTest::SetUp();
        // Each item gets its own quantity and cost, so mixed-up items would change the totals.
        // Stock ends at 7, 8, 9 and 10: bought 10 + n, less 2 sold and 1 scrapped.
        for (int n = 0; n < 4; ++n) {
            const qint64 id = *repos().item.add(item(QStringLiteral("B%1").arg(n), QStringLiteral("件%1").arg(n))).id;
            repos().txn.record_purchase(id, 10 + n, {.unit_cost = 3.5 + n});
            repos().txn.record_sale(id, 2, {.unit_sell_price = 12.0});
            repos().txn.record_scrap(id, 1);
        }
    }

    // Builds a new view for each call so that nothing is kept from an earlier load. The tooltips
    // are compared too, as they carry further figures.
    QStringList shown_figures()
    {
        DashboardView view(repos());
        view.load_now();
        EXPECT_TRUE(wait_for_async());
        QStringList out;
        for (StatCard *card : view.cards())
            out << card->number()->text() << card->toolTip();
        return out;
    }
};

TEST_F(LedgerSummaryBuildTest, AMissingSummaryIsRebuiltOnAWorkerAndTheFiguresStayTheSame)
{
    const QStringList from_summary = shown_figures();
    forget_ledger_summary(db());
    const QStringList from_ledger = shown_figures();
    EXPECT_EQ(from_ledger, from_summary);

    QWidget window;
    refresh_ledger_summary(&window, repos());
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::CURRENT);
    EXPECT_EQ(shown_figures(), from_ledger);
    EXPECT_TRUE(window.findChildren<QProgressDialog *>().isEmpty()) << "closed once stored";

    // A stale summary is forgotten at once (readers sum the ledger) and rebuilt.
    db().exec("DROP TRIGGER trg_summary_update");
    // With the update trigger dropped, this changes the ledger behind the summary's back: each
    // stock rises by one while the stored figures stay.
    db().exec("UPDATE inventory_transactions SET quantity = quantity + 1 WHERE txn_type = 'purchase'");
    ensure_ledger_summary(db());
    refresh_ledger_summary(&window, repos());
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(check_ledger_summary(db()), SummaryState::CURRENT);
    const LedgerSummary kept = stored_ledger_summary(db());
    // A fingerprint computed afresh from the ledger shows that the stored summary includes the
    // changed quantities.
    EXPECT_EQ(kept.fingerprint, compute_ledger_summary(db()).fingerprint);

    // A current one is left as it is.
    const QString before = QString::fromStdString(
        db().execAndGet("SELECT group_concat(stock_qty) FROM summary_item_figures").getString());
    refresh_ledger_summary(&window, repos());
    ASSERT_TRUE(wait_for_async());
    EXPECT_EQ(
        QString::fromStdString(db().execAndGet("SELECT group_concat(stock_qty) FROM summary_item_figures").getString()),
        before);
}

}  // namespace
}  // namespace tolvane
