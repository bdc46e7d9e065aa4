#include "ui/shell/command_palette.h"

#include "db/repository/repositories.h"
#include "support/db_fixture.h"
#include "ui/kit/theme.h"
#include "ui/screen_fixture.h"
#include "ui/shell/detached_window.h"
#include "ui/shell/main_window.h"
#include "ui/shell/screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tolvane::test {
namespace {

// n candidates named "候選 1".."候選 n", each counting its runs in `runs`.
QList<PaletteCommand> candidates(int n, QStringList *runs = nullptr)
{
    QList<PaletteCommand> out;
    for (int i = 1; i <= n; ++i) {
        const QString title = QStringLiteral("候選 %1").arg(i);
        out.append({title, {}, [runs, title] {
                        if (runs)
                            *runs << title;
                    }});
    }
    return out;
}

// Runs `step` once the palette is up, then returns what exec() returned.
int exec_with(CommandPalette &palette, const std::function<void()> &step)
{
    QTimer::singleShot(0, &palette, step);
    return palette.exec();
}

TEST(CommandPaletteTest, ShowsTheFirstTwentyAndCountsTheTotal)
{
    struct Case {
        int total;
        int rows;
        const char *counter;
    };
    const Case cases[] = {
        {0, 0, "沒有符合的結果"},
        {5, 5, "共 5 筆結果"},
        {20, 20, "共 20 筆結果"},
        {33, 20, "共 33 筆結果（僅顯示前 20 筆，請再輸入以縮小）"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        QStringList queries;
        CommandPalette palette([&](const QString &query) {
            queries << query;
            return query.isEmpty() ? candidates(2) : candidates(c.total);
        });
        EXPECT_EQ(queries, QStringList {QString()});  // once when built
        EXPECT_EQ(palette.results()->count(), 2);
        palette.search_field()->setText(QStringLiteral("  abc "));
        EXPECT_EQ(queries.last(), QStringLiteral("abc"));
        EXPECT_EQ(palette.results()->count(), c.rows);
        EXPECT_EQ(palette.results()->currentRow(), c.rows > 0 ? 0 : -1);
        EXPECT_EQ(palette.counter()->text(), QString::fromUtf8(c.counter));
    }
}

TEST(CommandPaletteTest, LooksAsSpecifiedAndSubtitlesShowAsTyped)
{
    CommandPalette palette([](const QString &) {
        return QList<PaletteCommand> {{QStringLiteral("A"), QStringLiteral("料件 · <b>X</b>")},
            {QStringLiteral("B"), QStringLiteral("維修工單 · iPhone & iPad")}, {QStringLiteral("C")}};
    });
    EXPECT_EQ(palette.objectName(), QStringLiteral("commandPalette"));
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("快速檢索"));
    EXPECT_TRUE(palette.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(palette.minimumWidth(), 560);
    EXPECT_EQ(palette.maximumWidth(), 560);
    EXPECT_EQ(palette.search_field()->objectName(), QStringLiteral("paletteSearch"));
    EXPECT_EQ(palette.search_field()->placeholderText(),
        QStringLiteral("搜尋頁面、料件、客戶、供應商、序號…（Enter 前往，Esc 關閉）"));
    EXPECT_EQ(palette.results()->objectName(), QStringLiteral("paletteResults"));
    EXPECT_EQ(palette.counter()->objectName(), QStringLiteral("paletteCount"));

    const QString bold = palette.results()->item(0)->toolTip();
    EXPECT_TRUE(bold.contains(QStringLiteral("&lt;b&gt;X&lt;/b&gt;")));
    EXPECT_TRUE(palette.results()->item(1)->toolTip().contains(QStringLiteral("&amp;")));
    EXPECT_TRUE(palette.results()->item(2)->toolTip().isEmpty());
}

TEST(CommandPaletteTest, TheSearchHintShowsWholeInBothLanguages)
{
    QSettings settings;
    ThemeManager theme(qApp, &settings);
    for (const bool english : {false, true}) {
        std::optional<EnglishTexts> texts;
        if (english) {
            texts.emplace();
            ASSERT_TRUE(texts->loaded);
        }
        CommandPalette palette([](const QString &) { return QList<PaletteCommand> {}; });
        palette.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
        EXPECT_TRUE(placeholder_fits(palette.search_field()))
            << palette.search_field()->placeholderText().toStdString();
    }
}

TEST(CommandPaletteTest, UpAndDownWrapInsideTheField)
{
    int total = 3;
    CommandPalette palette([&total](const QString &) { return candidates(total); });
    QLineEdit *field = palette.search_field();
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(palette.results()->currentRow(), 2);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(palette.results()->currentRow(), 0);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(palette.results()->currentRow(), 1);

    total = 0;
    field->setText(QStringLiteral("none"));
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(palette.results()->currentRow(), -1);
}

TEST(CommandPaletteTest, EachChoiceRunsOnceAfterTheDialogClosed)
{
    struct Case {
        const char *how;
        std::function<void(CommandPalette &)> choose;
        QStringList runs;
    };
    const Case cases[] = {
        {"enter in the field, then activation",
            [](CommandPalette &p) {
                QTest::keyClick(p.search_field(), Qt::Key_Down);
                QTest::keyClick(p.search_field(), Qt::Key_Return);
                Q_EMIT p.results()->itemActivated(p.results()->item(1));
            },
            {"候選 2"}},
        {"click on a row, which may also activate",
            [](CommandPalette &p) {
                QListWidget *list = p.results();
                const QPoint at = list->visualItemRect(list->item(2)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                Q_EMIT list->itemActivated(list->item(2));
            },
            {"候選 3"}},
        {"escape", [](CommandPalette &p) { QTest::keyClick(p.search_field(), Qt::Key_Escape); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QStringList runs;
        bool visible_at_run = true;
        CommandPalette *palette_ptr = nullptr;
        CommandPalette palette([&](const QString &) {
            QList<PaletteCommand> list = candidates(3, &runs);
            for (PaletteCommand &command : list) {
                command.run = [&, inner = command.run] {
                    visible_at_run = palette_ptr->isVisible();
                    inner();
                };
            }
            return list;
        });
        palette_ptr = &palette;
        exec_with(palette, [&] {
            c.choose(palette);
            if (palette.isVisible())
                palette.reject();  // a case that chose nothing must not hang
        });
        EXPECT_EQ(runs, c.runs);
        if (!runs.isEmpty()) {
            EXPECT_FALSE(visible_at_run);
        }
    }
}

TEST(CommandPaletteTest, EnterWithoutRowsDoesNothing)
{
    CommandPalette palette([](const QString &) { return QList<PaletteCommand> {}; });
    bool still_open = false;
    exec_with(palette, [&] {
        QTest::keyClick(palette.search_field(), Qt::Key_Return);
        still_open = palette.isVisible();
        palette.reject();
    });
    EXPECT_TRUE(still_open);
    EXPECT_EQ(palette.counter()->text(), QStringLiteral("沒有符合的結果"));
}

// A route screen that opens what the palette asks for.
class TargetScreen : public QWidget, public Locatable, public PartnerOpener, public OrderOpener {
public:
    void locate(const QString &text) override { calls << QStringLiteral("locate ") + text; }
    void open_partner(const Partner &partner) override { calls << QStringLiteral("open_partner ") + partner.name; }
    void open_order(const WorkOrder &order) override { calls << QStringLiteral("open_order ") + order.order_no; }
    QStringList calls;
};

class PaletteWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        repositories = std::make_unique<Repositories>(db());
        theme = std::make_unique<ThemeManager>(qApp, &settings);
        settings.setValue(HAS_LAUNCHED_KEY, true);
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        theme.reset();
        repositories.reset();
        DbTest::TearDown();
    }

    void open_window()
    {
        std::vector<NavEntry> entries = nav_entries();
        for (NavEntry &entry : entries) {
            const QString key = entry.key;
            entry.view_factory = [this, key](Repositories &, QWidget *) -> QWidget * {
                auto *screen = new TargetScreen;
                screens[key] = screen;
                return screen;
            };
        }
        window = std::make_unique<MainWindow>(*repositories, *theme, settings, entries);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }

    // Presses Ctrl+K and hands the palette that opens to `inside`.
    void with_palette(const std::function<void(CommandPalette &)> &inside)
    {
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto *palette = qobject_cast<CommandPalette *>(QApplication::activeModalWidget());
            opened = palette != nullptr;
            if (palette)
                inside(*palette);
        });
        QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_TRUE(opened);
    }

    QSettings settings;
    std::unique_ptr<Repositories> repositories;
    std::unique_ptr<ThemeManager> theme;
    std::unique_ptr<MainWindow> window;
    std::map<QString, TargetScreen *> screens;
};

TEST_F(PaletteWindowTest, CtrlKOpensOverTheWindowAndTheChoiceOpensThePartner)
{
    Partner partner;
    partner.name = QStringLiteral("王小明");
    partner.is_customer = true;
    partner.phone = QStringLiteral("0912345678");
    repositories->partner.add(partner);
    open_window();

    QPoint at;
    QString counter;
    with_palette([&](CommandPalette &palette) {
        at = palette.pos();
        counter = palette.counter()->text();
        palette.search_field()->setText(QStringLiteral("0912"));
        QTest::keyClick(palette.search_field(), Qt::Key_Return);
    });
    const QRect frame = window->geometry();
    EXPECT_EQ(at, QPoint(frame.center().x() - 280, frame.top() + 96));
    EXPECT_EQ(counter, QStringLiteral("共 15 筆結果"));
    EXPECT_EQ(window->current_nav_key(), QStringLiteral("partner"));
    ASSERT_TRUE(screens.count(QStringLiteral("partner")));
    EXPECT_EQ(screens[QStringLiteral("partner")]->calls, QStringList {"open_partner 王小明"});
}

TEST_F(PaletteWindowTest, DetachedWindowsHaveNoQuickSearch)
{
    open_window();
    QListWidget *nav = window->findChild<QListWidget *>(QStringLiteral("navList"));
    ASSERT_NE(nav, nullptr);
    // What a real double-click delivers: press, release, press, double-click, release.
    QWidget *viewport = nav->viewport();
    const QPoint at = nav->visualItemRect(nav->item(0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QMouseEvent double_click(
        QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &double_click);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    ASSERT_EQ(window->detached_windows().size(), 1);
    QWidget *detached = window->detached_windows().first();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detached));
    QApplication::setActiveWindow(detached);

    bool opened = false;
    QTimer::singleShot(0, detached, [&] {
        if (auto *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    QTest::keyClick(detached, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace tolvane::test
