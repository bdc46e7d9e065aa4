/*
 * Keeps the partner list and one partner's profile as two pages of a stacked layout and moves the
 * user between them. _reload() is the one place that reads partners and fills the list; the role
 * combo, accepted dialogs, the profile's signals and LazyRefresh all lead to it. The role is
 * filtered by the query, the status by the panel through its options. Slots that do real work run
 * inside guard_log(), so that an exception does not travel on into Qt's signal handling.
 */
#include "ui/partners/partner_view.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/partners/partner_dialog.h"
#include "ui/partners/partner_merge_dialog.h"
#include "ui/partners/partner_profile_view.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedLayout>

Q_LOGGING_CATEGORY(lcPartnerView, "ui.partner_view")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PartnerView)
};

// Zero-based position of "status" in partner_columns(). Inserting or moving a column in front of
// it means changing this number too.
constexpr int STATUS_COLUMN = 2;
// Position in status_filters below, where 0 is all, 1 active and 2 inactive; the list therefore
// opens on active partners.
constexpr int ACTIVE_FILTER_INDEX = 1;

// Each entry holds a key, a heading and a function that turns a partner into the cell's text. The
// keys are also used by default_hidden in list_options(), so rename them in both places.
std::vector<RecordColumn<Partner>> partner_columns()
{
    return {
        {QStringLiteral("name"), Tr::tr("名稱"),
            [](const Partner &p) {
                return p.name;
            }},
        {QStringLiteral("roles"), Tr::tr("角色"),
            [](const Partner &p) {
                return partner_roles_label(p.is_supplier, p.is_customer);
            }},
        {QStringLiteral("status"), Tr::tr("狀態"),
            [](const Partner &p) {
                return active_status_label(p.is_active);
            }},
        {QStringLiteral("contact"), Tr::tr("聯絡人"),
            [](const Partner &p) {
                return text_or_dash(p.contact);
            }},
        {QStringLiteral("phone"), Tr::tr("電話"),
            [](const Partner &p) {
                return text_or_dash(p.phone);
            }},
        {QStringLiteral("tax_id"), Tr::tr("統一編號"),
            [](const Partner &p) {
                return text_or_dash(p.tax_id);
            }},
        {QStringLiteral("email"), Tr::tr("Email"),
            [](const Partner &p) {
                return text_or_dash(p.email);
            }},
        {QStringLiteral("address"), Tr::tr("地址"),
            [](const Partner &p) {
                return text_or_dash(p.address);
            }},
        {QStringLiteral("note"), Tr::tr("備註"),
            [](const Partner &p) {
                return text_or_dash(p.note);
            }},
    };
}

RecordListOptions list_options()
{
    RecordListOptions options;
    options.settings_key = QStringLiteral("partner_v1");
    options.search_placeholder = Tr::tr("篩選 —— 輸入名稱、聯絡人、電話或統一編號");
    options.new_button_text = Tr::tr("新增往來對象");
    options.empty_text = Tr::tr("尚無往來對象 —— 點「新增往來對象」建立，或在進貨 / 出貨 / 工單登錄時自動建立。");
    options.export_filename = Tr::tr("往來對象清單.csv");
    options.count_unit = Tr::tr("筆往來對象");
    options.status_column = STATUS_COLUMN;
    // Pairs each label with the active flags it lets through; no list means no restriction.
    options.status_filters = {
        {Tr::tr("全部狀態"), std::nullopt},
        {active_status_label(true), QList<bool> {true}},
        {active_status_label(false), QList<bool> {false}},
    };
    options.initial_status_index = ACTIVE_FILTER_INDEX;
    options.default_hidden = {QStringLiteral("note"), QStringLiteral("email"), QStringLiteral("address")};
    return options;
}

}  // namespace

PartnerView::PartnerView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _repositories(repositories)
{
    // The callback uses _role_combo and _panel, which are still null at this point, so no refresh
    // may be requested until they have been built.
    _refresh = new LazyRefresh(
        this, [this] { _reload(); }, LazyRefresh::ShowReload::Always);
    _stack = new QStackedLayout(this);
    _panel = new RecordListPanel<Partner>(partner_columns(), list_options(), this);
    _profile = new PartnerProfileView(_repositories, this);

    _role_combo = pick_combo(true);
    // The item data holds the role handed to the query, and an empty string stands for all roles.
    // The labels are only for display and can be translated freely.
    _role_combo->addItem(Tr::tr("全部角色"), QString());
    _role_combo->addItem(Tr::tr("供應商"), QString::fromLatin1(ROLE_SUPPLIER));
    _role_combo->addItem(Tr::tr("客戶"), QString::fromLatin1(ROLE_CUSTOMER));
    _role_combo->setCurrentIndex(0);
    _merge_button = secondary_button(Tr::tr("合併重複…"));
    _panel->add_toolbar_button(_role_combo);
    _panel->add_toolbar_button(_merge_button);

    _stack->addWidget(_panel);
    _stack->addWidget(_profile);

    // Connected after the initial index is set, so setting up the combo causes no extra read; the
    // constructor does one at its end.
    connect(_role_combo, &QComboBox::currentIndexChanged, this,
        [this] { guard_log(lcPartnerView(), QStringLiteral("partner list"), [this] { _reload(); }); });
    connect(_merge_button, &QPushButton::clicked, this,
        [this] { guard_log(lcPartnerView(), QStringLiteral("partner merge"), [this] { _merge_partners(); }); });
    connect(_panel, &RecordListPanelBase::new_requested, this,
        [this] { guard_log(lcPartnerView(), QStringLiteral("partner add"), [this] { _add_partner(); }); });
    // The signal's row number goes unchanged to record_at(), which turns it into the record the
    // profile shows.
    connect(_panel, &RecordListPanelBase::record_activated, this, [this](int source_row) {
        guard_log(lcPartnerView(), QStringLiteral("partner profile"),
            [this, source_row] { open_partner(_panel->record_at(source_row)); });
    });
    // The list is read before it is shown, so it appears with current rows. If the read throws,
    // _show_list() is skipped and the profile stays on screen.
    connect(_profile, &PartnerProfileView::back_requested, this, [this] {
        guard_log(lcPartnerView(), QStringLiteral("partner list"), [this] {
            _reload();
            _show_list();
        });
    });
    // Refreshes the list behind the profile after an edit; the visible page does not change.
    connect(_profile, &PartnerProfileView::changed, this,
        [this] { guard_log(lcPartnerView(), QStringLiteral("partner list"), [this] { _reload(); }); });

    // This first read has no guard around it, so an exception reaches the code that creates the
    // view.
    _reload();
}

GridTableView *PartnerView::table() const
{
    return _panel->table();
}

TablePager *PartnerView::pager() const
{
    return _panel->pager();
}

SearchBar *PartnerView::search_bar() const
{
    return _panel->search_bar();
}

QComboBox *PartnerView::status_combo() const
{
    return _panel->status_combo();
}

bool PartnerView::showing_profile() const
{
    return _stack->currentWidget() == _profile;
}

// The profile is filled before the switch, so the previous partner does not flash up.
void PartnerView::open_partner(const Partner &partner)
{
    _profile->show_partner(partner);
    _stack->setCurrentWidget(_profile);
}

// Goes through LazyRefresh rather than straight to _reload(), which leaves the moment of reading
// to that helper.
void PartnerView::refresh_data()
{
    _refresh->request();
}

// Spontaneous show events come from the window system, as when a minimized window is restored, and
// leave the current page alone. A show caused by the program returns to the list. To land on a
// profile, callers must therefore show this view first and call open_partner() afterwards.
void PartnerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        _show_list();
}

// Turns the combo's empty string into "no role filter" and asks for inactive partners as well,
// because the panel filters by status among the rows it holds and could not offer them otherwise.
void PartnerView::_reload()
{
    const QString role = _role_combo->currentData().toString();
    const std::optional<QString> chosen = role.isEmpty() ? std::nullopt : std::optional<QString>(role);
    const QList<Partner> partners = _repositories.partner.list_all(chosen, true);
    _panel->set_rows(std::vector<Partner>(partners.begin(), partners.end()));
}

void PartnerView::_show_list()
{
    _stack->setCurrentWidget(_panel);
}

void PartnerView::_add_partner()
{
    PartnerDialog dialog(_repositories, std::nullopt, this);
    if (dialog.exec() == QDialog::Accepted)
        _reload();
}

void PartnerView::_merge_partners()
{
    PartnerMergeDialog dialog(_repositories, this);
    // Acceptance follows only a completed merge, so after a cancel the list needs no new read.
    if (dialog.exec() == QDialog::Accepted)
        _reload();
}

}  // namespace tolvane
