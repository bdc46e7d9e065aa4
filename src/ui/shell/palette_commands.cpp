/*
 * Turns the text of the quick search into a list of runnable commands. build_palette_commands
 * trims the text and joins the results of the providers, which read the sidebar entries or the
 * repositories. A command does its work later, through the window callbacks in the context, so its
 * closure holds copies of the values it needs. Record commands first navigate to a route and then
 * talk to its screen through one of the small screen interfaces.
 */
#include "ui/shell/palette_commands.h"

#include "db/repository/repositories.h"
#include "services/text_rules.h"
#include "ui/kit/labels.h"
#include "ui/shell/nav_keys.h"
#include "ui/shell/screen.h"

#include <QCoreApplication>
#include <QWidget>

namespace tolvane {

namespace {

// Texts here are looked up under the context "MainWindow", not under a name of this unit.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
};

// Both sides lower-cased; an empty field never matches.
bool field_matches(const QString &field, const QString &needle)
{
    // Only the field is lowered here. The needle must arrive in lower case, since a capital letter
    // in it could never match, and non-empty, since an empty one is contained in every field.
    return !field.isEmpty() && field.toLower().contains(needle);
}

bool field_matches(const std::optional<QString> &field, const QString &needle)
{
    // A field without a value counts as no match.
    return field && field_matches(*field, needle);
}

QString with_detail(const QString &head, const std::optional<QString> &detail)
{
    // A missing and an empty detail are treated alike, so no dangling separator appears: "A" with
    // "B" gives "A · B", "A" alone stays "A".
    if (!detail || detail->isEmpty())
        return head;
    return head + QStringLiteral(" · ") + *detail;
}

void locate_on_lookup(const PaletteContext &context, const QString &text)
{
    context.navigate_and_locate(QString(NAV_LOOKUP), [text](QWidget *screen) {
        // A screen that does not implement Locatable is still shown, but the text is dropped.
        if (auto *target = dynamic_cast<Locatable *>(screen))
            target->locate(text);
    });
}

}  // namespace

QList<PaletteCommand> page_commands(const QString &query, const PaletteContext &context)
{
    // Matching is against the displayed label, not the route key, so the result depends on the
    // current language. An empty needle lets every entry through.
    const QString needle = query.toLower();
    QList<PaletteCommand> commands;
    for (const NavEntry &entry : context.entries) {
        const QString label = context.label_of(entry);
        if (!needle.isEmpty() && !label.toLower().contains(needle))
            continue;
        // The closure outlives this loop and perhaps the context, so it takes its own copies of
        // the key and the callback.
        const QString key = entry.key;
        auto navigate = context.navigate;
        commands.append({label, Tr::tr("前往頁面"), [navigate, key] { navigate(key); }, entry.icon});
    }
    return commands;
}

QList<PaletteCommand> item_commands(const QString &query, const PaletteContext &context)
{
    QList<PaletteCommand> commands;
    // The search receives the query in its original case, and the limit goes along with it instead
    // of being counted here.
    for (const Item &item : context.repos.item.search(query, ITEM_LIMIT)) {
        const QString sku = item.sku;
        // Copying the context copies its callbacks, but repos and entries are references inside
        // it; what they refer to must outlive the command.
        commands.append({item.name, fill_named(Tr::tr("料件 · {sku}"), {{u"sku", sku}}),
            [context, sku] { locate_on_lookup(context, sku); }, QStringLiteral("mdi6.package-variant-closed")});
    }
    return commands;
}

QList<PaletteCommand> partner_commands(const QString &query, const PaletteContext &context)
{
    const QString needle = query.toLower();
    QList<PaletteCommand> commands;
    if (needle.isEmpty())
        return commands;
    for (const Partner &partner : context.repos.partner.list_all(std::nullopt, true)) {
        // The cap counts matches, not records: the loop ends after the sixth hit, and later
        // partners are not looked at, even if they would match better.
        if (commands.size() >= PARTNER_LIMIT)
            break;
        if (!field_matches(partner.name, needle) && !field_matches(partner.contact, needle)
            && !field_matches(partner.phone, needle) && !field_matches(partner.tax_id, needle))
            continue;
        auto navigate_and_locate = context.navigate_and_locate;
        // The whole record is copied into the command, so the profile opens with the data read
        // during the search, not with a fresh read.
        commands.append(
            {partner.name, with_detail(partner_roles_label(partner.is_supplier, partner.is_customer), partner.phone),
                [navigate_and_locate, partner] {
                    navigate_and_locate(QString(NAV_PARTNER), [partner](QWidget *screen) {
                        if (auto *target = dynamic_cast<PartnerOpener *>(screen))
                            target->open_partner(partner);
                    });
                },
                QStringLiteral("mdi6.account-outline")});
    }
    return commands;
}

QList<PaletteCommand> work_order_commands(const QString &query, const PaletteContext &context)
{
    const QString needle = query.toLower();
    QList<PaletteCommand> commands;
    if (needle.isEmpty())
        return commands;
    // Same scheme as for partners: first matches in list order up to the cap, with the order
    // copied into the command.
    for (const WorkOrder &order : context.repos.work_order.list_all()) {
        if (commands.size() >= WORK_ORDER_LIMIT)
            break;
        if (!field_matches(order.order_no, needle) && !field_matches(order.device, needle)
            && !field_matches(order.imei, needle))
            continue;
        auto navigate_and_locate = context.navigate_and_locate;
        commands.append({order.order_no, with_detail(Tr::tr("維修工單"), order.device),
            [navigate_and_locate, order] {
                navigate_and_locate(QString(NAV_WORK_ORDER), [order](QWidget *screen) {
                    if (auto *target = dynamic_cast<OrderOpener *>(screen))
                        target->open_order(order);
                });
            },
            QStringLiteral("mdi6.wrench-outline")});
    }
    return commands;
}

QList<PaletteCommand> serial_commands(const QString &query, const PaletteContext &context)
{
    if (query.isEmpty())
        return {};
    // Exact only: serial numbers are scanned, a partial one is noise.
    const std::optional<ItemSerial> unit = context.repos.serial.get_by_serial(query);
    // The stored number must equal the query character for character. If the lookup returned "AB1"
    // for the query "ab1", it would be discarded here.
    if (!unit || unit->serial_no != query)
        return {};
    const QString serial = unit->serial_no;
    return {{serial, Tr::tr("序號 / IMEI"), [context, serial] { locate_on_lookup(context, serial); },
        QStringLiteral("mdi6.barcode")}};
}

QList<PaletteCommand> build_palette_commands(const QString &query, const PaletteContext &context)
{
    const QString needle = trimmed_text(query);
    // Blank input must branch off here: item_commands has no empty check of its own, unlike the
    // partner, work order and serial providers.
    if (needle.isEmpty())
        return page_commands(needle, context);
    QList<PaletteCommand> commands = item_commands(needle, context);
    commands += partner_commands(needle, context);
    commands += work_order_commands(needle, context);
    commands += serial_commands(needle, context);
    commands += page_commands(needle, context);
    return commands;
}

}  // namespace tolvane
