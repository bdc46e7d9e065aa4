/*
 * Drives the guide screen through its scan box the way a hardware scanner would and reads the
 * outcome from two places: an error stays in the result label, a success goes to a toast. Further
 * tests count the rows, find the screen through the navigation entries and measure its titles in
 * both languages. Each test gets a fresh database, repositories and view.
 */
#include "ui/help/guide_view.h"

#include "db/repository/repositories.h"
#include "support/db_fixture.h"
#include "ui/screen_fixture.h"
#include "ui/shell/navigation.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace tolvane {
namespace {

class GuideViewTest : public test::DbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first because db() is needed for the repositories, which the view
        // in turn is built on.
        DbTest::SetUp();
        repositories = std::make_unique<Repositories>(db());
        view = std::make_unique<GuideView>(*repositories);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order, so the view is gone before the repositories it was
        // given.
        view.reset();
        repositories.reset();
        DbTest::TearDown();
    }
    void scan(const QString &typed)
    {
        // A scanner types like a keyboard over whatever the box holds, one
        // character (code point) per key.
        for (const uint point : typed.toUcs4()) {
            // Going by code point keeps an emoji in one key event; going by QChar would split it
            // into two surrogate halves.
            const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
            QCoreApplication::sendEvent(view->scan_box(), &press);
        }
        QTest::keyClick(view->scan_box(), Qt::Key_Return);
    }

    // The newest toast on the screen's window.
    QString last_toast() const
    {
        const QList<QLabel *> toasts
            = view->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
        return toasts.isEmpty() ? QString() : toasts.last()->text();
    }

    std::unique_ptr<Repositories> repositories;
    std::unique_ptr<GuideView> view;
};

TEST_F(GuideViewTest, GuideRouteBuildsThisScreen)
{
    for (const NavEntry &entry : nav_entries()) {
        if (entry.key != NAV_GUIDE)
            continue;
        std::unique_ptr<QWidget> screen(entry.view_factory(*repositories, nullptr));
        EXPECT_TRUE(qobject_cast<GuideView *>(screen.get()));
        // It reads no data, so data changes leave it alone.
        EXPECT_FALSE(dynamic_cast<Refreshable *>(screen.get()));
        // Leaving at the first match means the failure below is reached only when no entry has the
        // guide key.
        return;
    }
    FAIL() << "no guide route";
}

TEST_F(GuideViewTest, ShowsFiveStepsAndNineScreens)
{
    EXPECT_EQ(view->findChildren<QLabel *>(QStringLiteral("stepBadge")).size(), 5);
    // Five step rows and nine overview rows.
    EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("stepRow")).size(), 14);
    EXPECT_EQ(view->scan_box()->placeholderText(), QStringLiteral("等待掃描…"));
}

TEST_F(GuideViewTest, OverviewNamesShowWholeInBothLanguages)
{
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    for (const bool english : {false, true}) {
        // Declared before the guide, so the English texts are in place while it is built and are
        // removed only after it is destroyed.
        std::optional<test::EnglishTexts> texts;
        if (english) {
            texts.emplace();
            ASSERT_TRUE(texts->loaded);
        }
        GuideView guide(*repositories);
        guide.resize(1000, 780);
        guide.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&guide));
        int titles = 0;
        for (const QLabel *title : guide.findChildren<QLabel *>(QStringLiteral("stepTitle"))) {
            ++titles;
            // A label narrower than its size hint would cut its text off.
            EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
        }
        // Without this count, a renamed label would leave the loop empty and the test would still
        // pass. The 14 are 5 steps plus 9 screens.
        EXPECT_EQ(titles, 14);
    }
}

TEST_F(GuideViewTest, EnterOnAnEmptyBoxIsAnError)
{
    // Blanks alone must give the same error as no input at all.
    for (const QString &typed : {QString(), QStringLiteral("   ")}) {
        view->scan_box()->clear();
        scan(typed);
        EXPECT_EQ(view->result_label()->text(),
            QStringLiteral("沒有收到任何內容 —— 請確認掃描槍已插上 USB，對準條碼再掃一次。"));
    }
}

TEST_F(GuideViewTest, ScanCountsCodePointsAndTheNextScanReplacesIt)
{
    // The box receives 10 characters, but the toast counts 7 because the outer blanks are trimmed.
    // The box keeps them and selects everything.
    scan(QStringLiteral("  SKU-001 "));
    // A success clears the error line and goes to a toast.
    EXPECT_TRUE(view->result_label()->text().isEmpty());
    EXPECT_EQ(last_toast(), QStringLiteral("✓ 掃描槍運作正常 —— 收到「SKU-001」，共 7 個字元並偵測到 Enter。"));
    EXPECT_EQ(view->scan_box()->selectedText(), QStringLiteral("  SKU-001 "));

    // A is 1, the emoji 1 and {count} 7, which makes 9 code points, where QString::size() would
    // give 10. The literal {count} shows that scanned text is not taken for a placeholder. It
    // replaces the first scan because that text was left selected.
    scan(QStringLiteral("A😀{count}"));
    EXPECT_EQ(view->scan_box()->text(), QStringLiteral("A😀{count}"));
    EXPECT_EQ(last_toast(), QStringLiteral("✓ 掃描槍運作正常 —— 收到「A😀{count}」，共 9 個字元並偵測到 Enter。"));
    EXPECT_EQ(view->scan_box()->selectedText(), QStringLiteral("A😀{count}"));
}

TEST_F(GuideViewTest, ErrorStaysUntilTheNextGoodScan)
{
    scan(QString());
    EXPECT_FALSE(view->result_label()->text().isEmpty());
    scan(QStringLiteral("1234567"));
    EXPECT_TRUE(view->result_label()->text().isEmpty());
}

}  // namespace
}  // namespace tolvane
