#include "services/pdf_common.h"

#include "config.h"
#include "support/test_env.h"

#include <QFile>
#include <QFont>

namespace tolvane::test {
namespace {

class PdfCommonTest : public DataDirTest { };

// Runs before the registering test below: once a registration succeeds it
// holds for the rest of the process.
TEST_F(PdfCommonTest, MissingFontFallsBackOnEveryCall)
{
    const QString absent = local_app_data() + QStringLiteral("/no-such-font.ttc");
    EXPECT_EQ(register_cjk_font(absent), QStringLiteral("Helvetica"));
    EXPECT_EQ(register_cjk_font(absent), QStringLiteral("Helvetica"));
    const QString junk = local_app_data() + QStringLiteral("/junk.ttc");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    file.close();
    EXPECT_EQ(register_cjk_font(junk), QStringLiteral("Helvetica"));
}

TEST_F(PdfCommonTest, RegistersTheChineseFaceOnceAndKeepsIt)
{
    const QString installed = config::resolve_font_path(QString(config::LABEL_FONT_PATH));
    if (!QFile::exists(installed))
        GTEST_SKIP() << "no CJK font installed";
    const QString copy = local_app_data() + QStringLiteral("/cjk.ttc");
    ASSERT_TRUE(QFile::copy(installed, copy));
    EXPECT_EQ(register_cjk_font(copy), QStringLiteral("TolvaneCJK"));
    // The second call must not need the file any more.
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(register_cjk_font(copy), QStringLiteral("TolvaneCJK"));
    EXPECT_EQ(register_cjk_font(), QStringLiteral("TolvaneCJK"));
    // The face registered is the copy with the mended character map (Qt
    // keeps substitutes in lower case).
    EXPECT_EQ(QFont::substitute(QStringLiteral("TolvaneCJK")).toLower(), QString(CJK_TEXT_FAMILY).toLower());
}

TEST(PdfMoney, WholeUnitsWithThousandsSeparators)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{0, "$ 0"}, {1234.4, "$ 1,234"}, {1234567, "$ 1,234,567"}, {80.4, "$ 80"}, {-1500, "$ -1,500"}};
    for (const auto &c : cases)
        EXPECT_EQ(money(c.value), QString::fromUtf8(c.text)) << c.value;
}

}  // namespace
}  // namespace tolvane::test
