/*
 * Checks the help texts at three stages: their structure for each screen key, their translation,
 * and their conversion to HTML. A table of keys and fixed lead lines drives the structure check,
 * which expects a lead, then bulleted items, then a closing line. The HTML is compared as a string
 * and then loaded into a QTextDocument, so both the markup and its rendered effect are covered.
 */
#include "ui/help/help_content.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTranslator>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// An empty lead means the first line is not compared with a fixed text; the structure checks still
// apply to that key.
struct Lead {
    const char *key;
    QString lead;
};

// The screens with help, each with its fixed lead paragraph.
const Lead LEADS[] = {
    {"dashboard", "一眼掌握店內目前狀態的首頁。"},
    {"purchase", "進貨後在這裡建立料件並登錄進貨數量。"},
    {"outbound", "登錄料件出庫，讓庫存減少。"},
    {"stocktake", "實際清點庫存後，修正系統帳面與實物的落差。"},
    {"transfer", "把同一料件從一個倉庫調撥到另一個倉庫，兩倉之間移動庫存。"},
    {"lookup", "用掃描槍查詢單一料件的完整資料。"},
    {"label_print", "為任何料件預覽並列印條碼標籤 —— 新登錄的、舊的、要補印的都在這裡。"},
    {"stock", "瀏覽所有料件的即時庫存。"},
    {"partner", "往來對象（供應商與客戶）統一管理 —— 同一家可同時是進貨來源與銷售對象，以「角色」區分身分。"},
    {"work_order", "管理維修工單，並彙總每張工單的料件耗用與成本。"},
    {"photo_inbox", "用手機把照片傳到這台電腦，先放收件匣，之後再逐一指派給進貨或工單。"},
    {"history", "全店所有料件的進貨 / 出貨 / 報廢 / 盤點流水帳。"},
    {"analytics", "從庫存資料看經營狀況，以數字與圖表呈現。"},
    {"settings", ""},
};

// Trims each line and drops blank ones, so spacing between paragraphs does not affect the line
// positions checked below.
QStringList non_empty_lines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

TEST(HelpContent, EveryScreenHasLeadItemsAndClosing)
{
    // Equal sizes make a screen added to the help content fail here until it is also listed in
    // LEADS.
    ASSERT_EQ(HELP_CONTENT.size(), std::size(LEADS));
    for (const auto &[key, lead] : LEADS) {
        SCOPED_TRACE(key);
        const QStringList lines = non_empty_lines(help_body(QString::fromLatin1(key)));
        // Lead, one item and closing are the minimum; stopping here also keeps first() and last()
        // off an empty list.
        ASSERT_GE(lines.size(), 3);
        if (!lead.isEmpty()) {
            EXPECT_EQ(lines.first(), lead);
        }
        EXPECT_FALSE(lines.first().startsWith(QStringLiteral("•")));
        EXPECT_FALSE(lines.last().startsWith(QStringLiteral("•")));
        // Skips the first and last lines: with 5 lines, indexes 1 to 3 must be bullets.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(QStringLiteral("•"))) << lines[i].toStdString();
    }
}

TEST(HelpContent, NoTextForTheGuideOrUnknownKeys)
{
    EXPECT_TRUE(help_body(QString()).isEmpty());
    EXPECT_TRUE(help_body(QStringLiteral("guide")).isEmpty());
    EXPECT_TRUE(help_body(QStringLiteral("nope")).isEmpty());
}

TEST(HelpContent, BodyIsTranslatedAtEveryCall)
{
    QTranslator english;
    // The path starts from the program's own folder, so the working directory does not matter.
    ASSERT_TRUE(english.load(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/translations/tolvane_en.qm"))));
    QCoreApplication::installTranslator(&english);
    const QString translated = help_body(QStringLiteral("stock"));
    // Removed before the second call, which must give the source text again; a body cached from
    // the first call would still be English.
    QCoreApplication::removeTranslator(&english);
    EXPECT_TRUE(translated.startsWith(QStringLiteral("Browse the current stock"))) << translated.toStdString();
    EXPECT_TRUE(help_body(QStringLiteral("stock")).startsWith(QStringLiteral("瀏覽所有料件的即時庫存。")));
}

TEST(HelpContent, HtmlHasOneParagraphPerLineWithHangingBullets)
{
    // Covers outer blanks, an empty line, inline markup and extra spaces after a bullet. The three
    // spaces before "second item" shrink to one &nbsp;, and the bold tag must pass through
    // unescaped.
    const QString text = QStringLiteral("  Lead line.  \n\n• first <b>bold</b> item\n•   second item\n");
    const QString html = format_help_html(text);
    EXPECT_EQ(html,
        QStringLiteral("<p style=\"margin-top:0px; margin-bottom:12px; line-height:150%;\">Lead line.</p>"
                       "<p style=\"margin-top:2px; margin-bottom:9px; margin-left:18px; text-indent:-18px; "
                       "line-height:150%;\">•&nbsp;first <b>bold</b> item</p>"
                       "<p style=\"margin-top:2px; margin-bottom:9px; margin-left:18px; text-indent:-18px; "
                       "line-height:150%;\">•&nbsp;second item</p>"));

    // As the help panel renders it: three blocks, the items hung, bold kept.
    QTextDocument document;
    document.setHtml(html);
    ASSERT_EQ(document.blockCount(), 3);
    const QTextBlock lead = document.firstBlock();
    EXPECT_EQ(lead.text(), QStringLiteral("Lead line."));
    EXPECT_EQ(lead.blockFormat().bottomMargin(), 12);
    const QTextBlock item = lead.next();
    EXPECT_EQ(item.text(), QStringLiteral("•") + QChar(0x00A0) + QStringLiteral("first bold item"));
    // The negative indent cancels the margin on the first line, so the bullet starts at 0 and
    // wrapped lines start at 18.
    EXPECT_EQ(item.blockFormat().leftMargin(), 18);
    EXPECT_EQ(item.blockFormat().textIndent(), -18);
    bool bold_seen = false;
    // A change of character format starts a new fragment, so the bold word stands alone. The flag
    // also stays false if no such fragment is found.
    for (auto it = item.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text() == QStringLiteral("bold"))
            bold_seen = it.fragment().charFormat().fontWeight() == QFont::Bold;
    }
    EXPECT_TRUE(bold_seen);
    EXPECT_EQ(item.next().text(), QStringLiteral("•") + QChar(0x00A0) + QStringLiteral("second item"));
}

}  // namespace
}  // namespace tolvane
