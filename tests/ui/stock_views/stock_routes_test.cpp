/*
 * Checks that navigation keys lead to the right screens by calling the factories in nav_entries()
 * and inspecting the widgets they return. One test compares the widget type for four keys; the
 * other places the lookup screen in the fixture's window and drives it with key events through to
 * the result card.
 */
#include "ui/shell/navigation.h"

#include "ui/screen_fixture.h"
#include "ui/stock_entry/outbound_view.h"
#include "ui/stock_entry/stocktake_view.h"
#include "ui/stock_entry/transfer_view.h"
#include "ui/stock_views/lookup_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace tolvane::test {
namespace {

class StockRoutesTest : public ScreenTest {
protected:
    // Returns the widget from the first entry with this key, or null if there is none. The caller
    // takes charge of it, here through a unique_ptr or place().
    QWidget *build(const QString &key)
    {
        for (const NavEntry &entry : nav_entries()) {
            if (entry.key == key)
                return entry.view_factory(repos(), nullptr);
        }
        return nullptr;
    }
};

TEST_F(StockRoutesTest, EachRouteOpensItsScreen)
{
    const std::unique_ptr<QWidget> lookup(build(QStringLiteral("lookup")));
    const std::unique_ptr<QWidget> stocktake(build(QStringLiteral("stocktake")));
    const std::unique_ptr<QWidget> transfer(build(QStringLiteral("transfer")));
    const std::unique_ptr<QWidget> outbound(build(QStringLiteral("outbound")));
    // dynamic_cast of a null pointer is null, so a missing route fails here just as a wrong screen
    // type does.
    EXPECT_NE(dynamic_cast<LookupView *>(lookup.get()), nullptr);
    EXPECT_NE(dynamic_cast<StocktakeView *>(stocktake.get()), nullptr);
    EXPECT_NE(dynamic_cast<TransferView *>(transfer.get()), nullptr);
    EXPECT_NE(dynamic_cast<OutboundView *>(outbound.get()), nullptr);
}

TEST_F(StockRoutesTest, TypingASkuAndEnterInTheLookupShowsTheHeroCard)
{
    add_item(QStringLiteral("BAT-9"), QStringLiteral("電池"));
    auto *view = place(static_cast<LookupView *>(build(QStringLiteral("lookup"))));
    // Keyboard focus takes effect only in the active window, so the window is activated and
    // exposed before the search field asks for it.
    QApplication::setActiveWindow(_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(_window.get()));
    auto *search = view->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    search->setFocus();
    // A scanner types the code and Enter; the open list takes the Enter.
    QTest::keyClicks(search, QStringLiteral("BAT-9"));
    // While a completion popup is open, it receives the keys and not the field. Without a popup,
    // Return goes straight to the field, and both ways must end in the same lookup.
    QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : search;
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_TRUE(view->item_results_visible());
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("lookupHeroName"))->text(), QStringLiteral("電池"));
    EXPECT_EQ(outcome(), QStringLiteral("ok: 已找到料件：電池"));
}

}  // namespace
}  // namespace tolvane::test
