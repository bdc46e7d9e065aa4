/*
 * Builds the list of sidebar entries and resolves their display texts. build_entries walks a fixed
 * table and gives each row the factory that screen_factory selects by route key; nav_entries runs
 * this once and hands out the same list afterwards. Label texts stay untranslated literals in that
 * list, and nav_label and group_label look them up at call time, so a changed translator shows at
 * the next call without a rebuild.
 */
#include "ui/shell/navigation.h"

#include "ui/analytics/analytics_view.h"
#include "ui/analytics/dashboard_view.h"
#include "ui/help/guide_view.h"
#include "ui/labels/label_print_view.h"
#include "ui/partners/partner_view.h"
#include "ui/photos/photo_inbox_view.h"
#include "ui/repairs/work_order_view.h"
#include "ui/settings/settings_view.h"
#include "ui/stock_entry/outbound_view.h"
#include "ui/stock_entry/purchase_view.h"
#include "ui/stock_entry/stocktake_view.h"
#include "ui/stock_entry/transfer_view.h"
#include "ui/stock_views/history_view.h"
#include "ui/stock_views/lookup_view.h"
#include "ui/stock_views/stock_view.h"

#include <QCoreApplication>
#include <array>
#include <utility>

namespace tolvane {

namespace {

// Supplies tr() to the free functions here. Its context "Nav" has to equal the one in the
// QT_TRANSLATE_NOOP marks below; with a different context the lookup finds nothing and the source
// text is shown.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Nav)
};

// The screen of each route. One block per route, so that each screen's
// factory is a change of its own.
ScreenFactory screen_factory(QLatin1StringView key)
{
    // The lambdas capture nothing: repositories and parent arrive with the call, so a factory kept
    // in the static list ties it to no window or database. Each call makes a new widget, which is
    // what lets one route have several instances.
    if (key == NAV_DASHBOARD)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new DashboardView(repositories, parent);
        };

    if (key == NAV_GUIDE)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new GuideView(repositories, parent);
        };

    if (key == NAV_PURCHASE)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            return new PurchaseView(repos, parent);
        };

    if (key == NAV_OUTBOUND)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            return new OutboundView(repos, parent);
        };

    if (key == NAV_STOCKTAKE)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            return new StocktakeView(repos, parent);
        };

    if (key == NAV_TRANSFER)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            return new TransferView(repos, parent);
        };

    if (key == NAV_LOOKUP)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            return new LookupView(repos, parent);
        };

    if (key == NAV_STOCK)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            return new StockView(repos, parent);
        };

    if (key == NAV_HISTORY)
        return [](Repositories &repos, QWidget *parent) -> QWidget * {
            // This constructor takes an extra argument between the repositories and the parent; it
            // is left at its default value here.
            return new HistoryView(repos, {}, parent);
        };

    if (key == NAV_LABEL_PRINT)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new LabelPrintView(repositories, parent);
        };

    if (key == NAV_PARTNER)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new PartnerView(repositories, parent);
        };

    if (key == NAV_WORK_ORDER)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new WorkOrderView(repositories, parent);
        };

    if (key == NAV_PHOTO_INBOX)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new PhotoInboxView(repositories, parent);
        };

    if (key == NAV_ANALYTICS)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new AnalyticsView(repositories, parent);
        };

    if (key == NAV_SETTINGS)
        return [](Repositories &repositories, QWidget *parent) -> QWidget * {
            return new SettingsView(repositories, parent);
        };

    // An empty std::function, which throws std::bad_function_call if called. The compiler does not
    // notice a table row whose key has no branch above, so a new route needs both.
    return {};
}

std::vector<NavEntry> build_entries()
{
    // label and icon point to string literals. NavEntry keeps the label pointer as it is, so a
    // label must have static storage; a pointer into a temporary string would dangle.
    struct Row {
        QLatin1StringView key;
        const char *label;
        const char *icon;
        QLatin1StringView group;
        QLatin1StringView help_key;
    };
    // Row order becomes sidebar order. An empty group leaves the entry ungrouped, as for the
    // dashboard, and an empty help_key means no help text, as for the guide. QT_TRANSLATE_NOOP
    // only marks the text for extraction and yields the literal unchanged.
    static const Row rows[] = {
        {NAV_DASHBOARD, QT_TRANSLATE_NOOP("Nav", "概述儀表板"), "mdi6.gauge", {}, NAV_DASHBOARD},
        {NAV_GUIDE, QT_TRANSLATE_NOOP("Nav", "使用說明"), "mdi6.help-circle-outline", {}, {}},
        {NAV_PURCHASE, QT_TRANSLATE_NOOP("Nav", "進貨登錄"), "mdi6.tray-arrow-down", GROUP_ENTRY, NAV_PURCHASE},
        {NAV_OUTBOUND, QT_TRANSLATE_NOOP("Nav", "出庫登錄"), "mdi6.tray-arrow-up", GROUP_ENTRY, NAV_OUTBOUND},
        {NAV_STOCKTAKE, QT_TRANSLATE_NOOP("Nav", "盤點調整"), "mdi6.clipboard-check-outline", GROUP_ENTRY,
            NAV_STOCKTAKE},
        {NAV_TRANSFER, QT_TRANSLATE_NOOP("Nav", "倉間調撥"), "mdi6.swap-horizontal", GROUP_ENTRY, NAV_TRANSFER},
        {NAV_LOOKUP, QT_TRANSLATE_NOOP("Nav", "掃碼查詢"), "mdi6.barcode-scan", GROUP_QUERY, NAV_LOOKUP},
        {NAV_STOCK, QT_TRANSLATE_NOOP("Nav", "庫存清單"), "mdi6.clipboard-list-outline", GROUP_QUERY, NAV_STOCK},
        {NAV_HISTORY, QT_TRANSLATE_NOOP("Nav", "出入庫紀錄"), "mdi6.history", GROUP_QUERY, NAV_HISTORY},
        {NAV_LABEL_PRINT, QT_TRANSLATE_NOOP("Nav", "標籤列印"), "mdi6.printer-outline", GROUP_QUERY, NAV_LABEL_PRINT},
        {NAV_PARTNER, QT_TRANSLATE_NOOP("Nav", "往來對象"), "mdi6.account-multiple-outline", GROUP_DATA, NAV_PARTNER},
        {NAV_WORK_ORDER, QT_TRANSLATE_NOOP("Nav", "維修工單"), "mdi6.wrench-outline", GROUP_DATA, NAV_WORK_ORDER},
        {NAV_PHOTO_INBOX, QT_TRANSLATE_NOOP("Nav", "手機上傳"), "mdi6.cellphone-arrow-down", GROUP_DATA,
            NAV_PHOTO_INBOX},
        {NAV_ANALYTICS, QT_TRANSLATE_NOOP("Nav", "分析看板"), "mdi6.view-dashboard-outline", GROUP_ANALYTICS,
            NAV_ANALYTICS},
        {NAV_SETTINGS, QT_TRANSLATE_NOOP("Nav", "設定"), "mdi6.cog-outline", {}, NAV_SETTINGS},
    };
    std::vector<NavEntry> entries;
    entries.reserve(std::size(rows));
    for (const Row &row : rows) {
        // The fields are positional and must follow the member order of NavEntry. An empty key
        // view turns into an empty QString, so isEmpty() works as the test for "no group" and "no
        // help".
        entries.push_back(NavEntry {QString(row.key), row.label, QString::fromLatin1(row.icon), QString(row.group),
            screen_factory(row.key), QString(row.help_key)});
    }
    return entries;
}

// A group key used in the table above but absent here is displayed as the raw key.
const std::array<std::pair<QLatin1StringView, const char *>, 4> GROUP_LABELS {{
    {GROUP_ENTRY, QT_TRANSLATE_NOOP("Nav", "出入庫作業")},
    {GROUP_QUERY, QT_TRANSLATE_NOOP("Nav", "查詢與列印")},
    {GROUP_DATA, QT_TRANSLATE_NOOP("Nav", "資料管理")},
    {GROUP_ANALYTICS, QT_TRANSLATE_NOOP("Nav", "經營分析")},
}};

}  // namespace

const std::vector<NavEntry> &nav_entries()
{
    // Initialised on the first call, once even with concurrent callers, and constant from then on,
    // so references to the list and its entries stay valid until program exit.
    static const std::vector<NavEntry> entries = build_entries();
    return entries;
}

QString nav_label(const NavEntry &entry)
{
    // The source text is the lookup key. Without a matching translation, tr() returns that text
    // itself.
    return Tr::tr(entry.label);
}

QString group_label(const QString &key)
{
    // For example "query" gives the translation of its label, while a key such as "misc" matches
    // no pair and comes back unchanged.
    for (const auto &[group, label] : GROUP_LABELS) {
        if (key == group)
            return Tr::tr(label);
    }
    return key;
}

}  // namespace tolvane
