/*
 * Checks which candidates build_palette_commands offers for a query and what running them does.
 * The fixture stores records through its repositories and hands the builder a PaletteContext whose
 * callbacks write to one probe widget instead of driving a window. The tests build commands for a
 * query and compare their titles, subtitles and icons, or run them and compare the log that the
 * probe gathered.
 */
#include "ui/shell/palette_commands.h"

#include "db/repository/repo_fixture.h"
#include "ui/shell/nav_keys.h"
#include "ui/shell/screen.h"

#include <QWidget>

namespace tolvane::test {
namespace {

// A target screen that records what the candidates asked of it.
class OpenerProbe : public QWidget, public Locatable, public PartnerOpener, public OrderOpener {
public:
    void locate(const QString &text) override { calls << QStringLiteral("locate ") + text; }
    void open_partner(const Partner &partner) override { calls << QStringLiteral("open_partner ") + partner.name; }
    void open_order(const WorkOrder &order) override { calls << QStringLiteral("open_order ") + order.order_no; }
    QStringList calls;
};

class PaletteCommandsTest : public RepoTest {
protected:
    // The callbacks capture this, so a command built from the context must run while the fixture
    // lives. label_of is called through a lambda rather than copied, so a test can replace it at
    // any time.
    PaletteContext context()
    {
        return {repos(), _entries, [this](const NavEntry &entry) { return label_of(entry); },
            [this](const QString &key) { _probe.calls << QStringLiteral("navigate ") + key; },
            [this](const QString &key, const std::function<void(QWidget *)> &action) {
                // Navigation is logged before the action runs, so the log shows the order of the
                // two steps. The action receives the probe as a plain QWidget and can find the
                // Locatable, PartnerOpener or OrderOpener side of it.
                _probe.calls << QStringLiteral("navigate ") + key;
                action(&_probe);
            }};
    }

    QStringList titles(const QList<PaletteCommand> &commands) const
    {
        QStringList out;
        for (const PaletteCommand &command : commands)
            out << command.title;
        return out;
    }

    // Stores an active customer first and retires it afterwards, so the returned copy is the one
    // from before the retirement. Without a phone argument the field keeps its default.
    Partner add_partner(const QString &name, bool active = true, const QString &phone = {})
    {
        Partner p;
        p.name = name;
        p.is_customer = true;
        if (!phone.isEmpty())
            p.phone = phone;
        Partner stored = repos().partner.add(p);
        if (!active)
            repos().partner.deactivate(*stored.id);
        return stored;
    }

    WorkOrder add_order(const QString &order_no, const QString &device = {})
    {
        WorkOrder order;
        order.order_no = order_no;
        if (!device.isEmpty())
            order.device = device;
        return repos().work_order.add(order);
    }

    std::function<QString(const NavEntry &)> label_of = [](const NavEntry &entry) {
        return nav_label(entry);
    };
    OpenerProbe _probe;

private:
    const std::vector<NavEntry> &_entries = nav_entries();
};

TEST_F(PaletteCommandsTest, BlankQueryListsEveryPageInSidebarOrder)
{
    // Text of spaces alone counts as no query, just like a null string.
    for (const QString &query : {QString(), QStringLiteral("   ")}) {
        const QList<PaletteCommand> commands = build_palette_commands(query, context());
        ASSERT_EQ(commands.size(), 15);
        for (int i = 0; i < 15; ++i) {
            EXPECT_EQ(commands[i].title, nav_label(nav_entries()[i]));
            EXPECT_EQ(commands[i].subtitle, QStringLiteral("前往頁面"));
            EXPECT_EQ(commands[i].icon, nav_entries()[i].icon);
        }
    }
    // Index 10 is the partner page. Running a page command only navigates, so the log holds a
    // single line.
    build_palette_commands(QString(), context())[10].run();
    EXPECT_EQ(_probe.calls, QStringList {"navigate partner"});
}

TEST_F(PaletteCommandsTest, RecordsComeInOrderAndWithinTheirLimits)
{
    // Seven of each kind is more than the limits let through: 6 items, 6 partners and 5 orders,
    // which with the one serial make 18 commands.
    for (int i = 1; i <= 7; ++i) {
        repos().item.add(item(QStringLiteral("QX-%1").arg(i), QStringLiteral("零件 %1").arg(i)));
        add_partner(QStringLiteral("qx 客戶 %1").arg(i), i != 3);  // one retired: still offered
        add_order(QStringLiteral("WO-QX-%1").arg(i));
    }
    // Neither the SKU nor the name of this unit contains the query, so it adds only its serial to
    // the result and no seventh item.
    const Item unit = repos().item.add(item(QStringLiteral("SER-1"), QStringLiteral("整機")));
    repos().serial.add(*unit.id, QStringLiteral("qx"));  // exact, case included

    // The spaces must be trimmed, or the exact serial match would fail. Items and orders hold QX
    // in capitals, so their match has to ignore case.
    const QList<PaletteCommand> commands = build_palette_commands(QStringLiteral(" qx "), context());
    QStringList icons;
    for (const PaletteCommand &command : commands)
        icons << command.icon;
    EXPECT_EQ(icons.count(QStringLiteral("mdi6.package-variant-closed")), 6);
    EXPECT_EQ(icons.count(QStringLiteral("mdi6.account-outline")), 6);
    EXPECT_EQ(icons.count(QStringLiteral("mdi6.wrench-outline")), 5);
    EXPECT_EQ(icons.count(QStringLiteral("mdi6.barcode")), 1);
    ASSERT_EQ(commands.size(), 18);
    // Items by name, partners by name, orders newest first, then the serial.
    EXPECT_EQ(commands[0].title, QStringLiteral("零件 1"));
    EXPECT_EQ(commands[0].subtitle, QStringLiteral("料件 · QX-1"));
    // The kinds follow one another without gaps: items at 0 to 5, partners at 6 to 11, orders at
    // 12 to 16 and the serial at 17. Index 8 is therefore the third partner, the retired one,
    // still in its place by name.
    EXPECT_EQ(commands[6].title, QStringLiteral("qx 客戶 1"));
    EXPECT_EQ(commands[8].title, QStringLiteral("qx 客戶 3"));
    EXPECT_EQ(commands[12].title, QStringLiteral("WO-QX-7"));
    EXPECT_EQ(commands[12].subtitle, QStringLiteral("維修工單"));
    EXPECT_EQ(commands[17].title, QStringLiteral("qx"));
    EXPECT_EQ(commands[17].subtitle, QStringLiteral("序號 / IMEI"));
}

TEST_F(PaletteCommandsTest, MatchingRulesOfEachProvider)
{
    Item retired = item(QStringLiteral("OLD-1"), QStringLiteral("舊零件"));
    retired.is_active = false;
    repos().item.add(retired);
    add_partner(QStringLiteral("王小明"), false, QStringLiteral("0912-345-678"));
    add_order(QStringLiteral("WO-0001"), QStringLiteral("iPad Air"));
    const Item unit = repos().item.add(item(QStringLiteral("PH-1"), QStringLiteral("手機")));
    repos().serial.add(*unit.id, QStringLiteral("SN12345"));

    // The two lists run in parallel, in result order. Empty lists mean that the query must give no
    // candidate at all.
    struct Case {
        const char *query;
        QStringList titles;
        QStringList subtitles;
    };
    const Case cases[] = {
        {"舊零件", {}, {}},  // an inactive item is not offered
        {"345-6", {"王小明"}, {"客戶 · 0912-345-678"}},  // phone digits, inactive partner
        {"IPAD", {"WO-0001"}, {"維修工單 · iPad Air"}},  // device, either case
        {"SN123", {}, {}},  // no partial serial
        {"SN12345", {"SN12345"}, {"序號 / IMEI"}},
        {"庫存", {"庫存清單"}, {"前往頁面"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const QList<PaletteCommand> commands = build_palette_commands(QString::fromUtf8(c.query), context());
        EXPECT_EQ(titles(commands), c.titles);
        QStringList subtitles;
        for (const PaletteCommand &command : commands)
            subtitles << command.subtitle;
        EXPECT_EQ(subtitles, c.subtitles);
    }

    // Pages match the label in effect.
    label_of = [](const NavEntry &entry) {
        return entry.key == NAV_STOCK ? QStringLiteral("Stock list") : QStringLiteral("Other");
    };
    EXPECT_EQ(titles(build_palette_commands(QStringLiteral("stock"), context())), QStringList {"Stock list"});
}

TEST_F(PaletteCommandsTest, ChoosingACandidateNavigatesThenActsOnTheScreen)
{
    // The same word occurs in an item, a partner, an order and a serial, so one query yields a
    // command of each kind.
    repos().item.add(item(QStringLiteral("BAT-9"), QStringLiteral("電池")));
    add_partner(QStringLiteral("電池行"));
    add_order(QStringLiteral("WO-電池"));
    const Item unit = repos().item.add(item(QStringLiteral("PH-1"), QStringLiteral("手機")));
    // The serial belongs to PH-1, yet the expected log locates the serial text itself and not the
    // SKU of its item.
    repos().serial.add(*unit.id, QStringLiteral("電池"));

    for (const PaletteCommand &command : build_palette_commands(QStringLiteral("電池"), context()))
        command.run();
    EXPECT_EQ(_probe.calls,
        (QStringList {"navigate lookup", "locate BAT-9", "navigate partner", "open_partner 電池行",
            "navigate work_order", "open_order WO-電池", "navigate lookup", "locate 電池"}));
}

}  // namespace
}  // namespace tolvane::test
