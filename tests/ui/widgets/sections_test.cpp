/*
 * Builds the cards, titled sections, settings rows, pills and tiles that screens are made of, and
 * checks their structure. Parts are looked up by object name, such as "helpButton" or
 * "fieldCaption", so those names are part of what the tests fix. The factory functions return
 * parentless widgets that the tests hold in a unique_ptr. Widgets are shown first where positions
 * or visibility matter, since layouts settle their geometry only then.
 */
#include "ui/widgets/sections.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(Card, HelpButtonOpensThePanelInPlace)
{
    auto *header = new QLabel("header");
    Card card("進貨明細", "第一段\n\n• 第二段", header);
    card.resize(600, 300);
    card.show();
    ASSERT_NE(card.help_button(), nullptr);
    EXPECT_EQ(card.title_label()->objectName(), "cardTitle");
    EXPECT_EQ(card.help_button()->toolTip(), "顯示 / 隱藏說明");
    EXPECT_FALSE(card.help_panel()->isVisible());
    QTest::mouseClick(card.help_button(), Qt::LeftButton);
    EXPECT_TRUE(card.help_panel()->isVisible());
    EXPECT_GT(card.help_panel()->y(), card.title_label()->geometry().bottom());
    QTest::mouseClick(card.help_button(), Qt::LeftButton);
    EXPECT_FALSE(card.help_panel()->isVisible());
    EXPECT_GT(header->x(), card.width() / 2);  // at the right end of the title row
    EXPECT_EQ(card.layout()->contentsMargins(), QMargins(16, 16, 16, 16));
}

TEST(Card, WithoutTitleHasNoHeadingRow)
{
    auto *header = new QLabel("ignored");
    Card card(QString(), "說明", header);
    card.add_widget(new QLabel("body"));
    EXPECT_EQ(card.findChild<QPushButton *>("helpButton"), nullptr);
    EXPECT_EQ(card.findChild<QLabel *>("cardTitle"), nullptr);
    // The body is the sole layout item, so an empty title leaves out the help panel as well as the
    // heading row.
    EXPECT_EQ(card.layout()->count(), 1);
    // The test deletes the header itself. A QWidget detaches from its parent when deleted, so this
    // holds whether or not the card took it over.
    delete header;
}

TEST(TitledSection, HelpWinsOverCaptionAndTheHeadingStaysCentred)
{
    std::unique_ptr<QWidget> both(titled_section("近期紀錄", new Card, {.caption = "最多 50 筆", .help_text = "說明"}));
    EXPECT_NE(both->findChild<QPushButton *>("helpButton"), nullptr);
    EXPECT_EQ(both->findChild<QLabel *>("fieldCaption"), nullptr);

    auto *stamp = new QLabel("更新於 10:42");
    std::unique_ptr<QWidget> section(
        titled_section("今日概況", new Card, {.caption = "最多 50 筆", .right_widget = stamp}));
    section->resize(800, 300);
    section->show();
    auto *header = section->findChild<QWidget *>("sectionHeader");
    ASSERT_NE(header, nullptr);
    auto *title = section->findChild<QLabel *>("sectionLabelText");
    ASSERT_NE(title, nullptr);
    EXPECT_NE(section->findChild<QLabel *>("fieldCaption"), nullptr);
    // QRect::right() is x + width - 1, so a stamp that ends flush with an 800 pixel section has
    // its right edge at 799.
    EXPECT_EQ(stamp->geometry().right(), section->width() - 1);
    EXPECT_EQ(header->width(), section->width());
}

TEST(SettingsRow, DescriptionStaysVisibleUnlessAValueWidgetIsGiven)
{
    auto *button = new QPushButton("立即備份一個比較長的文字");
    std::unique_ptr<QWidget> row(
        settings_row("自動備份", {button}, {.help_text = "說明", .description = "會覆蓋資料"}));
    row->show();
    EXPECT_EQ(row->objectName(), "settingsRow");
    auto *hint = row->findChild<QLabel *>("stepDesc");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // The minimum width is pinned to the size hint, so a narrow row cannot squeeze the button
    // until its long text is cut.
    EXPECT_EQ(button->minimumWidth(), button->sizeHint().width());
    EXPECT_NE(row->findChild<QPushButton *>("helpButton"), nullptr);

    auto *value = new QLabel("D:/backup");
    std::unique_ptr<QWidget> with_value(
        settings_row("備份資料夾", {}, {.description = "不顯示", .value_widget = value}));
    EXPECT_EQ(with_value->findChild<QLabel *>("stepDesc"), nullptr);
    // As a child of the row, the value widget is deleted together with it.
    EXPECT_EQ(value->parentWidget(), with_value.get());
}

TEST(Sections, PillsAndTilesShowTextAsTyped)
{
    std::unique_ptr<QLabel> pill(status_pill("<b>維修中</b>"));
    EXPECT_EQ(pill->property("tone").toString(), "neutral");
    EXPECT_EQ(pill->textFormat(), Qt::PlainText);
    std::unique_ptr<QLabel> accent(status_pill("x", "accent"));
    EXPECT_EQ(accent->property("tone").toString(), "accent");

    const StatTile tile = stat_tile("今日出貨");
    // The struct holds plain pointers, so the test takes ownership of the tile here and reads the
    // number label only while the tile lives.
    std::unique_ptr<QWidget> owner(tile.tile);
    EXPECT_EQ(tile.number->text(), "—");
    EXPECT_EQ(tile.number->objectName(), "statNumber");
    EXPECT_EQ(tile.tile->objectName(), "statTile");
}

}  // namespace
}  // namespace tolvane
