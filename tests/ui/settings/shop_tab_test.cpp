#include "ui/settings/shop_tab.h"

#include "stores/shop_profile_store.h"
#include "support/db_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

using ShopTabTest = test::DbTest;

TEST_F(ShopTabTest, SavesTheTrimmedFieldsAndRefillsFromTheStore)
{
    ShopTab tab;
    EXPECT_TRUE(tab.shop_name_edit()->text().isEmpty());
    tab.shop_name_edit()->setText(QStringLiteral("  阿明手機維修 "));
    tab.phone_edit()->setText(QStringLiteral("02-1234-5678\t"));
    tab.email_edit()->setText(QStringLiteral("<b>shop@example.com</b>"));
    tab.footer_edit()->setPlainText(QStringLiteral("\n保固三個月\n週日公休\n  "));
    tab.save_button()->click();

    ShopProfile expected;
    expected.shop_name = QStringLiteral("阿明手機維修");
    expected.phone = QStringLiteral("02-1234-5678");
    expected.email = QStringLiteral("<b>shop@example.com</b>");
    expected.footer_note = QStringLiteral("保固三個月\n週日公休");
    EXPECT_EQ(load_shop_profile(), expected);
    EXPECT_TRUE(tab.status_label()->text().isEmpty());  // success shows as a toast

    // Edits not saved are replaced when the store is read again.
    ShopProfile restored;
    restored.owner = QStringLiteral("林小姐");
    save_shop_profile(restored);
    tab.shop_name_edit()->setText(QStringLiteral("unsaved"));
    tab.load_shop_profile_into_controls();
    EXPECT_TRUE(tab.shop_name_edit()->text().isEmpty());
    EXPECT_EQ(tab.owner_edit()->text(), QStringLiteral("林小姐"));
    EXPECT_TRUE(tab.footer_edit()->toPlainText().isEmpty());
}

TEST_F(ShopTabTest, AnEmptyFormStoresSevenEmptyTexts)
{
    save_shop_profile(ShopProfile {.shop_name = QStringLiteral("x")});
    ShopTab tab;
    tab.shop_name_edit()->clear();
    tab.save_button()->click();
    EXPECT_EQ(QSettings().value(QStringLiteral("shop/profile")).toString(),
        QStringLiteral("{\"shop_name\": \"\", \"owner\": \"\", \"phone\": \"\", \"address\": \"\", \"tax_id\": \"\", "
                       "\"email\": \"\", \"footer_note\": \"\"}"));
}

}  // namespace
}  // namespace tolvane
