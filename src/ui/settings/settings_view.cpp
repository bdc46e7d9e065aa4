#include "ui/settings/settings_view.h"

#include "ui/kit/first_paint.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/settings/about_tab.h"
#include "ui/settings/backup_tab.h"
#include "ui/settings/reference_tabs.h"
#include "ui/settings/settings_log.h"
#include "ui/settings/shop_tab.h"
#include "ui/settings/sku_tab.h"
#include "ui/settings/template_tab.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/lazy_refresh.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tolvane {

Q_LOGGING_CATEGORY(lcSettings, "ui.views.settings")

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SettingsView)
};

constexpr int TAB_MAX_WIDTH = 960;

}  // namespace

SettingsView::SettingsView(Repositories &repositories, QWidget *parent)
    : QWidget(parent)
    , _signals(new ScreenSignals(this))
    , _tabs(new QTabWidget(this))
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);
    _tabs->setObjectName(QStringLiteral("settingsTabs"));
    root->addWidget(_tabs);

    // Each tab is made inside its host, already in the styled page: a tab
    // built apart and moved in would be styled twice.
    const auto add = [this](const QString &text, const auto &make) {
        QScrollArea *host = empty_form_host(nullptr);
        _tabs->addTab(host, text);
        auto *tab = make(host->widget());
        // Shown with its tab: a tab never opened costs neither the polish nor
        // the layout of its wrapped texts, at the first show or a theme switch.
        tab->hide();
        place_centered(host, tab, TAB_MAX_WIDTH);
        on_first_show(host, [tab] { tab->show(); });
        return tab;
    };
    _template_tab = add(Tr::tr("標籤範本"), [](QWidget *parent) { return new TemplateTab(parent); });
    _sku_tab = add(Tr::tr("料件編號"), [&](QWidget *parent) { return new SkuTab(repositories, parent); });
    _options_tab = add(Tr::tr("常用選項"), [&](QWidget *parent) { return new OptionsTab(repositories, parent); });
    _shop_tab = add(Tr::tr("店家資料"), [](QWidget *parent) { return new ShopTab(parent); });
    _category_tab = add(Tr::tr("分類"), [&](QWidget *parent) { return new CategoryTab(repositories, parent); });
    _warehouse_tab = add(Tr::tr("倉庫"), [&](QWidget *parent) { return new WarehouseTab(repositories, parent); });
    auto *backup_tab
        = add(Tr::tr("資料備份"), [&](QWidget *parent) { return new BackupTab(repositories, _settings, parent); });
    _about_tab = add(Tr::tr("關於與更新"), [](QWidget *parent) { return new AboutTab(parent); });
    connect(backup_tab, &BackupTab::data_reset, this, &SettingsView::on_data_reset);

    // Only the tab in sight reloads at once; the others on their next show.
    auto *categories = new LazyRefresh(_category_tab, [this] { _category_tab->reload(); });
    categories->request();  // its rows of buttons are built when first seen
    _refreshes = {
        new LazyRefresh(_options_tab, [this] { _options_tab->reload(); }),
        categories,
        new LazyRefresh(_warehouse_tab, [this] { _warehouse_tab->reload(); }),
        new LazyRefresh(_about_tab, [this] { _about_tab->refresh_status(); }),
        new LazyRefresh(_sku_tab, [this] { _sku_tab->refresh_preview(); }),
    };
}

void SettingsView::on_data_reset()
{
    _shop_tab->load_shop_profile_into_controls();
    _template_tab->reload();
    Q_EMIT _signals->data_reset();
}

void SettingsView::refresh_data()
{
    for (LazyRefresh *refresh : _refreshes)
        refresh->request();
}

}  // namespace tolvane
