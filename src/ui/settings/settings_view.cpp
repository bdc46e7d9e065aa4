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

    _template_tab = new TemplateTab;
    _sku_tab = new SkuTab(repositories);
    _options_tab = new OptionsTab(repositories);
    _shop_tab = new ShopTab;
    _category_tab = new CategoryTab(repositories);
    _warehouse_tab = new WarehouseTab(repositories);
    auto *backup_tab = new BackupTab(repositories, _settings);
    _about_tab = new AboutTab;
    const auto add = [this](QWidget *tab, const QString &text) {
        // Shown with its tab: a tab never opened costs neither the polish nor
        // the layout of its wrapped texts, at the first show or a theme switch.
        tab->hide();
        QScrollArea *host = centered_form_host(tab, TAB_MAX_WIDTH);
        on_first_show(host, [tab] { tab->show(); });
        _tabs->addTab(host, text);
    };
    add(_template_tab, Tr::tr("標籤範本"));
    add(_sku_tab, Tr::tr("料件編號"));
    add(_options_tab, Tr::tr("常用選項"));
    add(_shop_tab, Tr::tr("店家資料"));
    add(_category_tab, Tr::tr("分類"));
    add(_warehouse_tab, Tr::tr("倉庫"));
    add(backup_tab, Tr::tr("資料備份"));
    add(_about_tab, Tr::tr("關於與更新"));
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
