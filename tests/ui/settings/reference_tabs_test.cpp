/*
 * Exercises the settings tabs for categories, warehouses and common field values against a real
 * test database. Each test sets up rows through the repositories, acts on a tab as a user would,
 * by edits, Enter or a call to an action, and then compares the table, the status label and the
 * stored data. Actions that open a modal dialog block until it closes, so their answer is
 * scheduled just before the call. The order of rows and of the buttons within a row matters,
 * because the tests find both by position.
 */
#include "ui/settings/reference_tabs.h"

#include "db/repository/field_option_repository.h"
#include "db/repository/repositories.h"
#include "models/errors.h"
#include "support/db_fixture.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class ReferenceTabs : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        _repositories = std::make_unique<Repositories>(db());
    }
    void TearDown() override
    {
        _repositories.reset();
        DbTest::TearDown();
    }
    Repositories &repos() { return *_repositories; }

    // The row's action buttons, in their order.
    static QList<QPushButton *> actions(QTableWidget *table, int row)
    {
        // Column 2 holds a container widget with the buttons. A row without one gives an empty
        // list, so check the size before indexing when that is possible.
        QWidget *box = table->cellWidget(row, 2);
        return box ? box->findChildren<QPushButton *>() : QList<QPushButton *>();
    }

    static QStringList column(QTableWidget *table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << table->item(row, column)->text();
        return texts;
    }

    // Answers the next input dialog with `text` (or cancels it).
    static void answer_input(const std::optional<QString> &text)
    {
        QTimer::singleShot(0, [text] {
            auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (text) {
                dialog->setTextValue(*text);
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
    }

    // Works like answer_input for a message box. It picks by role, not by label: yes clicks the
    // button with AcceptRole, no clicks the first button with any other role.
    static void answer_confirm(bool yes)
    {
        QTimer::singleShot(0, [yes] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *button : box->buttons()) {
                if ((box->buttonRole(button) == QMessageBox::AcceptRole) == yes) {
                    button->click();
                    // The click closes the box, so the loop must not go on over its buttons.
                    return;
                }
            }
        });
    }

private:
    std::unique_ptr<Repositories> _repositories;
};

TEST_F(ReferenceTabs, CategoriesAddInNameOrderAndRefuseBadInputBeforeWriting)
{
    CategoryTab tab(repos());
    // Each refusal covers a different route past a naive check: a name of blanks, a Chinese code,
    // full-width letters that merely look like A and B, and a space inside the code.
    const struct {
        QString name, code, error;
    } refusals[] = {
        {QStringLiteral("   "), {}, QStringLiteral("請輸入分類名稱。")},
        {QStringLiteral("電池"), QStringLiteral("電"),
            QStringLiteral("分類代碼限英數（要編進條碼），請勿使用中文 / 全形字元。")},
        {QStringLiteral("電池"), QStringLiteral("ＡＢ"),
            QStringLiteral("分類代碼限英數（要編進條碼），請勿使用中文 / 全形字元。")},
        {QStringLiteral("電池"), QStringLiteral("A B"),
            QStringLiteral("分類代碼限英數（要編進條碼），請勿使用中文 / 全形字元。")},
    };
    for (const auto &c : refusals) {
        tab.name_edit()->setText(c.name);
        tab.code_edit()->setText(c.code);
        // A Qt signal is an ordinary public method, so calling it emits it, just as pressing Enter
        // in the field would.
        tab.name_edit()->returnPressed();
        EXPECT_EQ(tab.status_label()->text(), c.error);
        EXPECT_TRUE(repos().category.list_all().isEmpty());
    }

    // Outer blanks are trimmed, so " LCD " is accepted as LCD although "A B" was refused for its
    // inner space.
    tab.name_edit()->setText(QStringLiteral(" 螢幕 "));
    tab.code_edit()->setText(QStringLiteral(" LCD "));
    tab.name_edit()->returnPressed();
    EXPECT_TRUE(tab.status_label()->text().isEmpty());
    EXPECT_TRUE(tab.name_edit()->text().isEmpty());
    // The code field is not touched again here. The dash expected for 電池 below therefore also
    // shows that the first add emptied it; a leftover LCD would appear in that row.
    tab.name_edit()->setText(QStringLiteral("電池"));
    tab.name_edit()->returnPressed();
    tab.name_edit()->setText(QStringLiteral("電池"));
    tab.name_edit()->returnPressed();
    EXPECT_EQ(tab.status_label()->text(), QStringLiteral("已有同名分類「電池」。"));

    EXPECT_EQ(column(tab.table(), 0), (QStringList {QStringLiteral("螢幕"), QStringLiteral("電池")}));
    EXPECT_EQ(column(tab.table(), 1), (QStringList {QStringLiteral("LCD"), QStringLiteral("—")}));
    EXPECT_EQ(repos().category.get_by_name(QStringLiteral("螢幕"))->code, QStringLiteral("LCD"));
}

TEST_F(ReferenceTabs, CategoryCodeOfBlanksClearsItAndRenameToItsOwnNameSucceeds)
{
    Category category;
    category.name = QStringLiteral("螢幕");
    category.code = QStringLiteral("LCD");
    const qint64 id = *repos().category.add(category).id;
    CategoryTab tab(repos());

    // A code of blanks is stored as no code at all (nullopt), not as an empty string.
    answer_input(QStringLiteral("   "));
    tab.edit_code(id);
    EXPECT_EQ(repos().category.get(id)->code, std::nullopt);

    answer_input(QStringLiteral("中"));
    // An invalid code leaves edit_code as an exception, unlike the add form, which puts its
    // message in the status label. The stored code must be unchanged afterwards.
    EXPECT_THROW(tab.edit_code(id), ValidationError);
    EXPECT_EQ(repos().category.get(id)->code, std::nullopt);

    // After trimming, this is the name the category already has, so the duplicate check must not
    // count the category against itself.
    answer_input(QStringLiteral(" 螢幕 "));
    tab.rename(id);
    EXPECT_TRUE(tab.status_label()->text().isEmpty());
    EXPECT_EQ(repos().category.get(id)->name, QStringLiteral("螢幕"));

    answer_input(std::nullopt);
    tab.rename(id);
    EXPECT_EQ(repos().category.get(id)->name, QStringLiteral("螢幕"));
}

TEST_F(ReferenceTabs, CategoryWithItemsCannotBeDeleted)
{
    Category empty_one;
    empty_one.name = QStringLiteral("空");
    const qint64 empty_id = *repos().category.add(empty_one).id;
    const qint64 used_id = *repos().category.get_or_create(QStringLiteral("用")).id;
    Item item;
    item.sku = QStringLiteral("A-1");
    item.name = QStringLiteral("A");
    item.category_id = used_id;
    repos().item.add(item);

    CategoryTab tab(repos());
    tab.reload();
    // 空 was added first yet comes second, so rows follow the name and not the order of insertion.
    // Row 0 is the category in use.
    ASSERT_EQ(column(tab.table(), 0), (QStringList {QStringLiteral("用"), QStringLiteral("空")}));
    EXPECT_FALSE(actions(tab.table(), 0).at(2)->isEnabled());
    EXPECT_EQ(
        actions(tab.table(), 0).at(2)->toolTip(), QStringLiteral("已有料件歸屬此分類 —— 只能改名 / 清代碼，不能刪除"));
    EXPECT_TRUE(actions(tab.table(), 1).at(2)->isEnabled());
    EXPECT_GE(tab.table()->rowHeight(0), 36);

    // Both answers are tried on the unused category: declining keeps it, and confirming removes
    // the row from database and table without a separate reload().
    answer_confirm(false);
    tab.remove(empty_id);
    EXPECT_TRUE(repos().category.get(empty_id).has_value());
    answer_confirm(true);
    tab.remove(empty_id);
    EXPECT_FALSE(repos().category.get(empty_id).has_value());
    EXPECT_EQ(tab.table()->rowCount(), 1);
}

TEST_F(ReferenceTabs, AReloadKeepsUnchangedRowsAndFollowsEveryChange)
{
    const qint64 id = *repos().category.get_or_create(QStringLiteral("電池")).id;
    CategoryTab tab(repos());
    tab.reload();
    // The button's address serves as the row's identity: if a reload rebuilt the row, the widget
    // would be a new one.
    QPushButton *remove = actions(tab.table(), 0).at(2);
    tab.reload();
    EXPECT_EQ(actions(tab.table(), 0).at(2), remove);  // nothing changed: same row

    Item item;
    item.sku = QStringLiteral("B-1");
    item.name = QStringLiteral("B");
    item.category_id = id;
    // Neither name nor code changes here, only whether the category has items. The row must still
    // be refreshed, so the comparison behind reload() has to include that.
    repos().item.add(item);
    tab.reload();
    EXPECT_FALSE(actions(tab.table(), 0).at(2)->isEnabled());

    Category renamed = *repos().category.get(id);
    // The name contains a QString::arg place marker. It must be shown as typed, which chained
    // arg() calls could spoil by filling another value into %4.
    renamed.name = QStringLiteral("電池 %4");
    repos().category.update(renamed);
    tab.reload();
    EXPECT_EQ(column(tab.table(), 0), QStringList {QStringLiteral("電池 %4")});
}

TEST_F(ReferenceTabs, DefaultWarehouseRowAndInactiveWarehouse)
{
    // The database comes with a default warehouse, so adding one more gives the two rows expected
    // below.
    const qint64 front = repos().warehouse.default_id();
    const Warehouse back = repos().warehouse.add(QStringLiteral("後倉"));
    repos().warehouse.deactivate(*back.id);
    WarehouseTab tab(repos());

    ASSERT_EQ(tab.table()->rowCount(), 2);
    EXPECT_TRUE(tab.table()->item(0, 1)->text().startsWith(QStringLiteral("預設 · ")));
    EXPECT_EQ(tab.table()->item(1, 1)->text(), QStringLiteral("已停用"));
    const QList<QPushButton *> first = actions(tab.table(), 0);
    // Asserted before indexing. For the default warehouse only the button at index 2 stays
    // enabled, while the inactive one can still use the button at index 3.
    ASSERT_EQ(first.size(), 4);
    EXPECT_FALSE(first[0]->isEnabled());
    EXPECT_FALSE(first[1]->isEnabled());
    EXPECT_TRUE(first[2]->isEnabled());
    EXPECT_FALSE(first[3]->isEnabled());
    EXPECT_EQ(first[1]->toolTip(), QStringLiteral("預設倉不可停用（先把別的倉設為預設）"));
    EXPECT_TRUE(actions(tab.table(), 1)[3]->isEnabled());

    EXPECT_THROW(tab.make_default(*back.id), ValidationError);  // refused while inactive
    EXPECT_EQ(repos().warehouse.default_id(), front);
    // Activating has to come first: the same make_default call that was refused above now
    // succeeds.
    tab.toggle_active(*back.id);
    EXPECT_TRUE(repos().warehouse.get(*back.id)->is_active);
    tab.make_default(*back.id);
    EXPECT_EQ(repos().warehouse.default_id(), *back.id);
    // The new default moves to the top row, and the table shows it without an explicit reload().
    EXPECT_EQ(tab.table()->item(0, 0)->text(), QStringLiteral("後倉"));
}

TEST_F(ReferenceTabs, WarehouseWithLedgerRowsOnlyDeactivates)
{
    const Warehouse back = repos().warehouse.add(QStringLiteral("後倉"));
    Item item;
    item.sku = QStringLiteral("A-1");
    item.name = QStringLiteral("A");
    const qint64 item_id = *repos().item.add(item).id;
    PurchaseDetails details;
    details.warehouse_id = *back.id;
    // Recording a purchase of 2 puts a ledger row on this warehouse. That history is what disables
    // the button at index 3, while the one at index 1 stays usable.
    repos().txn.record_purchase(item_id, 2, details);
    WarehouseTab tab(repos());
    // The test does not rely on where the warehouse sorts, so it looks up the row first.
    const int row = tab.table()->item(0, 0)->text() == QStringLiteral("後倉") ? 0 : 1;
    EXPECT_FALSE(actions(tab.table(), row)[3]->isEnabled());
    EXPECT_TRUE(actions(tab.table(), row)[1]->isEnabled());

    answer_input(QStringLiteral("後倉"));  // its own name
    tab.rename(*back.id);
    EXPECT_TRUE(tab.status_label()->text().isEmpty());
}

TEST_F(ReferenceTabs, CommonValuesMoveToTheTopAndListsStopAtSixRows)
{
    OptionsTab tab(repos());
    auto *units = qobject_cast<QListWidget *>(tab.list_of(FIELD_UNIT));
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->count(), 1);  // the placeholder row
    // Without flags the placeholder cannot be selected or used like a real value.
    EXPECT_EQ(units->item(0)->flags(), Qt::NoItemFlags);
    const int empty_height = units->height();

    QLineEdit *edit = tab.edit_of(FIELD_UNIT);
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("輸入要新增的單位"));
    edit->setText(QStringLiteral("  "));
    edit->returnPressed();
    EXPECT_EQ(tab.status_label()->text(), QStringLiteral("請輸入要新增的值。"));

    // Seven values, one more than the list shows without scrolling. The count of 7 below also
    // proves that the placeholder row went away, or there would be 8.
    for (const char *value : {"個", "片", "組", "台", "包", "盒", "支"}) {
        edit->setText(QString::fromUtf8(value));
        edit->returnPressed();
    }
    EXPECT_EQ(units->count(), 7);
    int six_rows = 0;
    for (int row = 0; row < 6; ++row)
        six_rows += units->sizeHintForRow(row);
    // The height is six row hints plus the frame at top and bottom, so the seventh row is reached
    // by scrolling.
    EXPECT_EQ(units->height(), six_rows + 2 * units->frameWidth());
    EXPECT_NE(units->height(), empty_height);

    // 個 already exists, so entering it again adds no row but moves it to the front of the stored
    // order.
    edit->setText(QStringLiteral("個"));
    edit->returnPressed();
    EXPECT_EQ(units->count(), 7);
    EXPECT_EQ(repos().field_option.list_values(FIELD_UNIT).first(), QStringLiteral("個"));

    // Removing a value takes it out of both the stored list and the widget, so the count drops
    // from 7 to 6.
    tab.remove_value(FIELD_UNIT, QStringLiteral("個"));
    EXPECT_EQ(units->count(), 6);
    EXPECT_FALSE(repos().field_option.list_values(FIELD_UNIT).contains(QStringLiteral("個")));
    // Other fields are untouched.
    EXPECT_EQ(qobject_cast<QListWidget *>(tab.list_of(FIELD_LOCATION))->count(), 1);
}

}  // namespace
}  // namespace tolvane
