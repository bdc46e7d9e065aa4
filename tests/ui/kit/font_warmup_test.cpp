#include "ui/kit/font_warmup.h"

#include "ui/kit/icons.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The GUI thread uses fonts while the fill runs beside it, as the window's
// construction does: nothing waits forever, and the text measures as it
// would have without the warm-up.
TEST(FontWarmupTest, FontsUsedMeanwhileOnTheGuiThreadMeasureAsWithoutIt)
{
    const QString text = QStringLiteral("Tolvane 庫存管理系統");
    int width = 0;
    {
        const FontWarmup warmup;
        width = QFontMetrics(QFont()).horizontalAdvance(text);
        EXPECT_TRUE(icon_font().family().size() > 0) << "an application font added meanwhile";
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    EXPECT_EQ(width, QFontMetrics(QFont()).horizontalAdvance(text));
    // A second one, on a filled database, ends at once as well.
    {
        const FontWarmup again;
    }
}

}  // namespace
}  // namespace tolvane
