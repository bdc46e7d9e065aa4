/*
 * Paints the chart widgets off screen and compares single pixels with the colours of the active
 * theme. The parameterized fixture runs its tests once per theme: setting up installs a theme on
 * the shared application, and the token lookup then reads the same active palette the charts paint
 * with. Expected positions are worked out from the bar chart's fixed margins and row height. A
 * separate plain test covers the panel that switches between a chart and a table.
 */
#include "ui/analytics/charts.h"

#include "support/test_env.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTableWidget>
#include <memory>

namespace tolvane::test {
namespace {

// Charts painted in both themes, read back pixel by pixel.
class ChartsTest : public DataDirTest, public ::testing::WithParamInterface<const char *> {
protected:
    void SetUp() override
    {
        // The base fixture goes up first and comes down last, so the theme manager lives entirely
        // within it.
        DataDirTest::SetUp();
        _theme = std::make_unique<ThemeManager>(qApp, &_settings);
        _theme->set_theme(QString::fromLatin1(GetParam()));
    }
    void TearDown() override
    {
        // The palette and the application's styling outlive this fixture, so the light theme is
        // put back while the manager still exists.
        _theme->set_theme(LIGHT.name);
        _theme.reset();
        DataDirTest::TearDown();
    }

    static QImage paint(QWidget &widget, QSize size)
    {
        // grab() renders a widget that was never shown, so the size has to be set by hand first.
        // RGB32 drops alpha, which leaves plain colours to compare.
        widget.resize(size);
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QColor token(const char *name) { return active_palette().color(QString::fromLatin1(name)); }
    // Antialiasing blends edges: compare the middle of a shape, loosely.
    static bool near(const QColor &a, const QColor &b)
    {
        // Sums the differences of the three channels: 8 + 8 + 7 = 23 still matches, 8 + 8 + 8 = 24
        // does not.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    }

    QSettings _settings;
    std::unique_ptr<ThemeManager> _theme;
};

TEST_P(ChartsTest, BarsScaleToTheLargestWithAMinimumForPositiveValues)
{
    BarChart empty;
    EXPECT_EQ(empty.minimumHeight(), 60);
    BarChart chart;
    chart.set_bars(
        {{QStringLiteral("大"), 1000, QStringLiteral("1000")}, {QStringLiteral("小"), 1, QStringLiteral("1")},
            {QStringLiteral("零"), 0, QStringLiteral("0")}, {QStringLiteral("負"), -5, QStringLiteral("-5")},
            {QStringLiteral("非常非常非常非常非常非常長的料件名稱"), 500, QStringLiteral("500")}});
    // Five rows of 32 px plus 14 px above and below: 5 × 32 + 28 = 188.
    EXPECT_EQ(chart.minimumHeight(), 188);

    const QImage image = paint(chart, QSize(600, 188));
    // Tracks start at x = 140 and take the width less 264 px, here 336 px for the largest value.
    const int full = 600 - 264;
    const auto row_middle = [](int row) {
        return 14 + 32 * row + 16;
    };
    EXPECT_TRUE(near(image.pixelColor(140 + full / 2, row_middle(0)), token("accent")));
    EXPECT_TRUE(near(image.pixelColor(140 + full - 6, row_middle(0)), token("accent")));
    // 1 of 1000 scales to 0.336 px, which would vanish; the minimum fills x = 140 and 141, so 145
    // already shows the track.
    EXPECT_TRUE(near(image.pixelColor(141, row_middle(1)), token("accent")));  // a thousandth: still 2 px
    EXPECT_TRUE(near(image.pixelColor(145, row_middle(1)), token("border")));
    for (int row : {2, 3})  // zero and below: the track alone
        EXPECT_TRUE(near(image.pixelColor(145, row_middle(row)), token("border"))) << row;
    // 500 of 1000 fills 168 px, up to x = 308: the probe at 224 lies on the bar, the one at 392 on
    // the bare track.
    EXPECT_TRUE(near(image.pixelColor(140 + full / 4, row_middle(4)), token("accent")));
    EXPECT_TRUE(near(image.pixelColor(140 + full * 3 / 4, row_middle(4)), token("border")));

    // Narrower than 265 px: 1 px tracks.
    const QImage narrow = paint(chart, QSize(200, 188));
    // 200 − 264 is negative, so the track is held at 1 px and x = 142 lies past its end; the 600
    // px image has track there.
    EXPECT_FALSE(near(narrow.pixelColor(142, row_middle(1)), token("border")));
    EXPECT_TRUE(near(image.pixelColor(142, row_middle(1)), token("border")));
}

TEST_P(ChartsTest, SparklineFlatMidlineAndToneColours)
{
    Sparkline flat;
    EXPECT_EQ(flat.minimumHeight(), 44);
    // One value and thirty equal ones both have a range of zero, so scaling by the range would
    // divide by zero; both must give the midline.
    for (const QList<double> &values : {QList<double> {5.0}, QList<double>(30, 2.0)}) {
        flat.set_values(values);
        const QImage image = paint(flat, QSize(100, 44));
        // A 1 px line on a pixel boundary lands half in each row: both lean towards the border colour.
        const QColor background = image.pixelColor(50, 10);
        const auto towards_border = [&](int y) {
            const QColor pixel = image.pixelColor(50, y);
            const auto distance = [](const QColor &a, const QColor &b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            };
            // The comparison is strict, so a pixel of plain background is not counted as leaning
            // towards the border colour.
            return distance(pixel, token("border")) < distance(background, token("border"));
        };
        EXPECT_TRUE(towards_border(21) && towards_border(22));
        EXPECT_FALSE(towards_border(30));
    }

    struct Case {
        const char *tone;
        const char *token;
    };
    // The last two rows matter most: neutral maps to a token of another name, and an unknown tone
    // falls back to accent.
    const Case cases[] = {{"accent", "accent"}, {"danger", "danger"}, {"neutral", "text_muted"}, {"bogus", "accent"}};
    for (const Case &c : cases) {
        Sparkline line;
        line.set_values({0.0, 10.0}, QString::fromLatin1(c.tone));
        const QImage image = paint(line, QSize(100, 56));
        // From the bottom-left to the top-right corner of the box, ending in a dot.
        EXPECT_TRUE(near(image.pixelColor(50, 27), token(c.token))) << c.tone;
        EXPECT_TRUE(near(image.pixelColor(93, 7), token(c.token))) << c.tone;
    }
    EXPECT_EQ(spark_tone_token(QStringLiteral("warning")), QStringLiteral("warning"));
}

TEST_P(ChartsTest, EmptyChartSaysSo)
{
    BarChart chart;
    const QImage image = paint(chart, QSize(300, 60));
    // Where glyphs fall depends on the font, so the middle of the widget is searched for one text
    // pixel instead of probing a fixed point.
    bool muted_text = false;
    for (int x = 100; x < 200 && !muted_text; ++x)
        for (int y = 20; y < 40 && !muted_text; ++y)
            muted_text = near(image.pixelColor(x, y), token("text_muted"));
    EXPECT_TRUE(muted_text);
}

INSTANTIATE_TEST_SUITE_P(Themes, ChartsTest, ::testing::Values("light", "dark"));

TEST(ChartTablePanelTest, SwitchShowsOnePageAndKeepsOneButtonChecked)
{
    auto *chart = new BarChart;
    auto *table = new QTableWidget;
    ChartTablePanel panel(chart, table);
    const QList<QPushButton *> buttons = panel.toggle()->segments();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("圖表"));
    EXPECT_EQ(buttons[1]->objectName(), QStringLiteral("segButton"));
    EXPECT_EQ(panel.stack()->currentWidget(), chart);
    EXPECT_TRUE(buttons[0]->isChecked());
    // The second round clicks a button that is already checked; it must stay checked and the table
    // must stay in front.
    for (int click = 0; click < 2; ++click) {
        buttons[1]->click();
        EXPECT_EQ(panel.stack()->currentWidget(), table);
        EXPECT_TRUE(buttons[1]->isChecked());
        EXPECT_FALSE(buttons[0]->isChecked());
    }
}

}  // namespace
}  // namespace tolvane::test
