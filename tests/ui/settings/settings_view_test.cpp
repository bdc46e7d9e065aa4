#include "ui/settings/settings_view.h"

#include "db/repository/repositories.h"
#include "stores/shop_profile_store.h"
#include "support/db_fixture.h"
#include "ui/screen_fixture.h"
#include "ui/settings/backup_tab.h"
#include "ui/settings/reference_tabs.h"
#include "ui/settings/shop_tab.h"
#include "ui/shell/main_window.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace tolvane {
namespace {

using SettingsViewTest = test::DbTest;

TEST_F(SettingsViewTest, EightTabsInOrderEachInACentredHost)
{
    Repositories repositories(db());
    SettingsView view(repositories);
    QTabWidget *tabs = view.tabs();
    EXPECT_EQ(tabs->objectName(), QStringLiteral("settingsTabs"));
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i) {
        texts << tabs->tabText(i);
        auto *host = qobject_cast<QScrollArea *>(tabs->widget(i));
        ASSERT_NE(host, nullptr) << i;
        const QList<QWidget *> content = host->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        EXPECT_TRUE(std::any_of(content.begin(), content.end(), [](QWidget *w) { return w->maximumWidth() == 960; }))
            << i;
    }
    EXPECT_EQ(texts,
        QStringList({QStringLiteral("標籤範本"), QStringLiteral("料件編號"), QStringLiteral("常用選項"),
            QStringLiteral("店家資料"), QStringLiteral("分類"), QStringLiteral("倉庫"), QStringLiteral("資料備份"),
            QStringLiteral("關於與更新")}));
}

TEST_F(SettingsViewTest, NoTabShowsTheWindowGreyInsideItsCards)
{
    Repositories repositories(db());
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    for (const QString &name : {LIGHT.name, DARK.name}) {
        theme.set_theme(name);
        SettingsView view(repositories);
        view.resize(1200, 780);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < view.tabs()->count(); ++i) {
            view.tabs()->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QStringList bands = test::grey_bands_in_cards(view.tabs()->widget(i));
            EXPECT_TRUE(bands.isEmpty()) << name.toStdString() << ": " << bands.join(", ").toStdString();
        }
    }
}

TEST_F(SettingsViewTest, EveryTabNameAndTheCodeHintShowWholeBesideTheSidebarInBothLanguages)
{
    Repositories repositories(db());
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    for (const bool english : {false, true}) {
        std::optional<test::EnglishTexts> texts;
        if (english) {
            texts.emplace();
            ASSERT_TRUE(texts->loaded);
        }
        SettingsView view(repositories);
        view.resize(1200 - SIDEBAR_WIDTH, 780);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTabBar *bar = view.tabs()->tabBar();
        EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << "english " << english;
        view.tabs()->setCurrentIndex(4);
        QCoreApplication::processEvents();
        const auto *categories = view.findChild<CategoryTab *>();
        ASSERT_NE(categories, nullptr);
        EXPECT_TRUE(test::placeholder_fits(categories->code_edit())) << "english " << english;
    }
}

TEST_F(SettingsViewTest, ABackupResetIsOfferedAndRefillsTheShopTab)
{
    Repositories repositories(db());
    SettingsView view(repositories);
    QSignalSpy reset(view.screen_signals(), &ScreenSignals::data_reset);
    view.shop_tab()->shop_name_edit()->setText(QStringLiteral("unsaved"));
    save_shop_profile(ShopProfile {.shop_name = QStringLiteral("還原後")});
    auto *backup = view.findChild<BackupTab *>();
    ASSERT_NE(backup, nullptr);
    Q_EMIT backup->data_reset();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(view.shop_tab()->shop_name_edit()->text(), QStringLiteral("還原後"));
}

TEST_F(SettingsViewTest, TheCategoriesTabFillsItsTableWhenFirstShownAndFollowsChangesSeen)
{
    Repositories repositories(db());
    repositories.category.get_or_create(QStringLiteral("電池"));
    SettingsView view(repositories);
    view.show();
    auto *categories = view.findChild<CategoryTab *>();
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->table()->rowCount(), 0);  // built when seen, not with the screen

    for (int i = 0; i < view.tabs()->count(); ++i) {
        if (view.tabs()->widget(i)->isAncestorOf(categories))
            view.tabs()->setCurrentIndex(i);
    }
    ASSERT_TRUE(categories->isVisible());
    EXPECT_EQ(categories->table()->rowCount(), 1);
    repositories.category.get_or_create(QStringLiteral("螢幕"));
    view.refresh_data();
    EXPECT_EQ(categories->table()->rowCount(), 2);
}

}  // namespace
}  // namespace tolvane
