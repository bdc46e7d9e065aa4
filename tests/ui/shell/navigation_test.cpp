/*
 * Walks the navigation registry entry by entry to check that each has a unique key, a known icon,
 * a factory, a label and help text, then checks how group keys turn into labels.
 */
#include "ui/shell/navigation.h"

#include "ui/help/help_content.h"
#include "ui/kit/icons.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tolvane;

TEST(NavigationTest, RegistryNamesFifteenDistinctRoutesWithTheirIconsGroupsAndHelp)
{
    const std::vector<NavEntry> &entries = nav_entries();
    // Stops the test on a wrong size, because entries[7] and back() below would read out of range
    // in a short list.
    ASSERT_EQ(entries.size(), 15u);
    QSet<QString> keys;
    for (const NavEntry &entry : entries) {
        SCOPED_TRACE(entry.key.toStdString());
        keys.insert(entry.key);
        EXPECT_TRUE(icon_code_point(entry.icon).has_value()) << entry.icon.toStdString();
        EXPECT_TRUE(entry.view_factory);
        EXPECT_FALSE(nav_label(entry).isEmpty());
        if (entry.key == NAV_GUIDE) {
            EXPECT_TRUE(entry.help_key.isEmpty());
        } else {
            EXPECT_EQ(entry.help_key, entry.key);
            EXPECT_FALSE(help_body(entry.help_key).isEmpty());
        }
    }
    // The set drops repeats, so fifteen keys from fifteen entries means that no key occurs twice.
    EXPECT_EQ(keys.size(), 15);
    EXPECT_EQ(nav_label(entries[7]), "庫存清單");
    EXPECT_EQ(entries[7].group, "query");
    EXPECT_TRUE(entries.back().group.isEmpty());
}

TEST(NavigationTest, GroupLabelsTranslateKnownKeysAndFallBackToTheKey)
{
    EXPECT_EQ(group_label(GROUP_ENTRY), "出入庫作業");
    EXPECT_EQ(group_label(GROUP_QUERY), "查詢與列印");
    EXPECT_EQ(group_label(GROUP_DATA), "資料管理");
    EXPECT_EQ(group_label(GROUP_ANALYTICS), "經營分析");
    EXPECT_EQ(group_label("misc"), "misc");
}
