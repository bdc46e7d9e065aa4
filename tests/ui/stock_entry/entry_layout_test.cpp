/*
 * Builds the outbound, stocktake and transfer screens in turn and compares where the first field
 * of each visible form starts, so a label column that differs between cards shows up as a
 * different x.
 */
#include "ui/screen_fixture.h"
#include "ui/stock_entry/outbound_view.h"
#include "ui/stock_entry/stocktake_view.h"
#include "ui/stock_entry/transfer_view.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <functional>
#include <gtest/gtest.h>

namespace tolvane::test {
namespace {

class EntryLayoutTest : public ScreenTest { };

// The item card and the entry's own card share one label column, so their
// fields start at one x.
TEST_F(EntryLayoutTest, TheCardsOfEachEntryScreenStartTheirFieldsAtOneX)
{
    const struct {
        const char *name;
        std::function<QWidget *(Repositories &)> make;
    } screens[] = {
        {"outbound",
            [](Repositories &repos) {
                return new OutboundView(repos);
            }},
        {"stocktake",
            [](Repositories &repos) {
                return new StocktakeView(repos);
            }},
        {"transfer",
            [](Repositories &repos) {
                return new TransferView(repos);
            }},
    };
    for (const auto &screen : screens) {
        QWidget *view = place(screen.make(repos()));
        // Lets pending layout work finish, since positions read earlier may not be final.
        QCoreApplication::processEvents();
        QList<int> starts;
        for (QFormLayout *form : view->findChildren<QFormLayout *>()) {
            // The first row stands for its whole form. Forms whose first field is missing or
            // hidden are left out.
            QLayoutItem *field = form->itemAt(0, QFormLayout::FieldRole);
            if (field && field->widget() && field->widget()->isVisibleTo(view))
                starts << field->widget()->mapTo(view, QPoint(0, 0)).x();
        }
        // With fewer than two positions the comparison below would pass without comparing
        // anything.
        ASSERT_GE(starts.size(), 2) << screen.name;
        for (int start : starts)
            EXPECT_EQ(start, starts.first()) << screen.name;
    }
}

}  // namespace
}  // namespace tolvane::test
