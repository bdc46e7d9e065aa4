/*
 * Renders purchase suggestion sheets and reads them back with pdfinfo and pdftotext, so the checks
 * apply to what the finished file holds. The fixture builds supplier groups with predictable SKUs
 * and amounts and captures the output of the tools. The tests look at literal text, page breaks,
 * totals, exact characters and what a failed write leaves behind. Both tools have to be installed,
 * since their absence is not treated as a reason to skip.
 */
#include "services/purchase_pdf.h"

#include "models/errors.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace tolvane::test {
namespace {

class PurchasePdfTest : public DataDirTest {
protected:
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess process;
        process.start(program, args);
        // A tool that cannot start or takes over 30 seconds gives an empty string, which the
        // callers then see as missing text.
        if (!process.waitForFinished(30'000))
            return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    static SupplierGroup group(const QString &name, int lines, double cost)
    {
        SupplierGroup g {1, name, {}};
        // Each line has no stock and suggests 3 pieces, so a group comes to lines × 3 × cost.
        // Numbering starts at 1, which makes the last SKU carry the line count.
        for (int i = 1; i <= lines; ++i)
            g.lines.append({i, QStringLiteral("SKU-%1").arg(i), QStringLiteral("料件%1").arg(i), 0, 3, 3, cost});
        return g;
    }
};

TEST_F(PurchasePdfTest, WritesTitleA4PagesRepeatedHeadersAndLiteralText)
{
    ShopProfile shop;
    // The ampersand and angle brackets would be altered or lost if the text were taken as markup.
    // The supplier name below tests the same for the group heading.
    shop.shop_name = QStringLiteral("A&B <維修>");
    shop.phone = QStringLiteral("02-1234");
    shop.email = QStringLiteral("shop@example.com");
    const QList<SupplierGroup> groups {group(QStringLiteral("大&小<供應>"), 40, 100.0)};
    const QString file_path = path(QStringLiteral("out/sub/sheet.pdf"));
    EXPECT_EQ(render_purchase_suggestion_pdf(file_path, shop, groups, QDate(2026, 3, 5)), file_path);

    const QString info = run(QStringLiteral("pdfinfo"), {file_path});
    EXPECT_TRUE(info.contains(QStringLiteral("採購建議單 — 2026-03-05"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file_path, QStringLiteral("-")});
    // pdftotext ends each page with a form feed. Skipping empty parts drops the piece after the
    // last one, leaving one part per page.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    for (const QString &page : pages)
        EXPECT_TRUE(page.contains(QStringLiteral("建議採購量"))) << "header on every page";
    EXPECT_TRUE(text.contains(QStringLiteral("採購方：A&B <維修>")));
    EXPECT_TRUE(text.contains(QStringLiteral("供應商：大&小<供應>")));
    // The ideographic space between the two reads back as a blank of either kind.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("電話：02-1234[\u3000 ]+Email：shop@example\\.com"))))
        << text.toStdString();
    // The profile has no address, so its label must not be printed either.
    EXPECT_FALSE(text.contains(QStringLiteral("地址：")));
    EXPECT_TRUE(text.contains(QStringLiteral("料件40")));
    EXPECT_TRUE(text.contains(QStringLiteral("全部預估總計：$ 12,000")));  // 40 × 3 × 100
}

// Wherever a page ends, the subtotal row and the grand total print beside
// the group's last line: no page holds only the repeated header and the
// subtotal, and none is blank.
TEST_F(PurchasePdfTest, TotalsStayWithTheLastLine)
{
    // Around the ends of the first and the second page.
    QList<int> counts;
    // This gives 22 to 30 and 52 to 60 lines, so the end of the table moves one row at a time
    // across both page ends.
    for (int lines = 22; lines <= 30; ++lines)
        counts << lines << lines + 30;
    bool spilled = false;
    for (int lines : counts) {
        const QString file_path = path(QStringLiteral("rows%1.pdf").arg(lines));
        render_purchase_suggestion_pdf(
            file_path, ShopProfile {}, {group(QStringLiteral("甲"), lines, 10.0)}, QDate(2026, 3, 5));
        // Empty parts are kept here so that a blank page shows up. The piece after the final form
        // feed is no page, so the loop below stops before it, and more than two pieces means at
        // least two pages.
        const QStringList pages
            = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file_path, QStringLiteral("-")})
                  .split(QChar('\f'));
        spilled = spilled || pages.size() > 2;
        // The blank at the end closes the number, so a longer SKU number cannot match.
        const QString last_line = QStringLiteral("SKU-%1 ").arg(lines);
        for (qsizetype page = 0; page + 1 < pages.size(); ++page) {
            const QString &text = pages[page];
            EXPECT_FALSE(text.trimmed().isEmpty()) << lines << ": page " << page + 1 << " is blank";
            // The pattern wants an amount after the word, so the word alone does not count as a
            // subtotal row.
            if (text.contains(QRegularExpression(QStringLiteral("小計\\s+\\$")))
                || text.contains(QStringLiteral("全部預估總計"))) {
                EXPECT_TRUE(text.contains(last_line)) << lines << "\n" << text.toStdString();
            }
        }
    }
    // Without a sheet that ran onto a second page, the loop would have tested no page break at
    // all.
    EXPECT_TRUE(spilled);
}

TEST_F(PurchasePdfTest, EmptyShopNameAndSeveralGroupsTotal)
{
    // The exact total is 322.8, printed in whole units as 323. The empty profile makes the sheet
    // show a hint in place of the shop name.
    const QList<SupplierGroup> groups {group(QStringLiteral("甲"), 2, 50.0), group(QStringLiteral("乙"), 1, 7.6)};
    const QString file_path = path(QStringLiteral("two.pdf"));
    render_purchase_suggestion_pdf(file_path, ShopProfile {}, groups, QDate(2026, 3, 5));
    const QString text = run(QStringLiteral("pdftotext"), {file_path, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("採購方：（未設定店名，請至設定→店家資料填寫）")));
    EXPECT_TRUE(text.contains(QStringLiteral("全部預估總計：$ 323")));  // 300 + 22.8
}

TEST_F(PurchasePdfTest, SkusAndSpecsReadBackExactly)
{
    SupplierGroup g {1, QStringLiteral("螺絲行"), {}};
    g.lines.append({1, QStringLiteral("PRT-00012"), QStringLiteral("螺絲 M1.2 × 1mm"), 1, 5, 4, 12});
    g.lines.append({2, QStringLiteral("水用自行車"), QStringLiteral("一人大小工戶日手方"), 1, 5, 4, 12});
    const QString file_path = path(QStringLiteral("digits.pdf"));
    render_purchase_suggestion_pdf(file_path, ShopProfile {}, {g}, QDate(2026, 3, 5));
    QProcess process;
    // Raw mode keeps the order of the page content and does not rebuild the layout with extra
    // blanks.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), file_path, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(30'000));
    // Read as written, without normalising: digits after letters once had no
    // text, and ideographs came back as the radicals sharing their outline.
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &want : QStringList {QStringLiteral("PRT-00012"), QStringLiteral("螺絲 M1.2 × 1mm"),
             QStringLiteral("螺絲行"), QStringLiteral("一人大小工戶日手方"), QStringLiteral("水用自行車")})
        EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
    // The range spans the two Unicode blocks of CJK radicals, so a wrong character anywhere on the
    // sheet is caught, not just in the strings listed above.
    for (QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());
}

TEST_F(PurchasePdfTest, AFailedWriteRaisesAndKeepsTheEarlierFile)
{
    ASSERT_TRUE(QDir().mkpath(data_dir()));
    const QString blocker = path(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a file, not a folder");
    file.close();
    // The parent of the target is a plain file, so the folder cannot be made whatever rights the
    // test has.
    EXPECT_THROW(render_purchase_suggestion_pdf(blocker + QStringLiteral("/sheet.pdf"), {}, {}, QDate(2026, 1, 1)),
        RuntimeError);

    const QString earlier = path(QStringLiteral("keep.pdf"));
    QFile keep(earlier);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("earlier");
    keep.close();
    // Without write permission on the folder no file can be created or renamed in it, though the
    // earlier file itself stays writable.
    QFile::setPermissions(data_dir(), QFile::ReadOwner | QFile::ExeOwner);
    bool raised = false;
    // The exception is caught by hand so that the permissions are restored before any check can
    // leave the test, and so that a run with rights that override them can skip.
    try {
        render_purchase_suggestion_pdf(earlier, {}, {}, QDate(2026, 1, 1));
    } catch (const RuntimeError &) {
        raised = true;
    }
    QFile::setPermissions(data_dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!raised)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), QByteArray("earlier"));
}

}  // namespace
}  // namespace tolvane::test
