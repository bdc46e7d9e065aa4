#pragma once

#include "ui/shell/screen.h"

#include <QSettings>
#include <QWidget>
#include <vector>

class QTabWidget;

namespace tolvane {

class AboutTab;
class CategoryTab;
class LazyRefresh;
class OptionsTab;
class Repositories;
class ShopTab;
class SkuTab;
class TemplateTab;
class WarehouseTab;

// The settings screen: a thin host of the tabs, each centred in a scroll host.
// It offers the data reset of the backup tab to the window, and refills the
// tabs that show settings-store values when it happens.
class SettingsView : public QWidget, public Refreshable, public SignalSource {
    Q_OBJECT

public:
    explicit SettingsView(Repositories &repositories, QWidget *parent = nullptr);

    // The tabs that show database contents, in a fixed order.
    void refresh_data() override;
    ScreenSignals *screen_signals() override { return _signals; }

    QTabWidget *tabs() const { return _tabs; }
    ShopTab *shop_tab() const { return _shop_tab; }

private:
    // After a restore or a clear: the window reloads every screen, and the
    // tabs holding settings-store values read them again.
    void on_data_reset();

    QSettings _settings;
    ScreenSignals *_signals;
    QTabWidget *_tabs;
    TemplateTab *_template_tab;
    SkuTab *_sku_tab;
    OptionsTab *_options_tab;
    ShopTab *_shop_tab;
    CategoryTab *_category_tab;
    WarehouseTab *_warehouse_tab;
    AboutTab *_about_tab;
    std::vector<LazyRefresh *> _refreshes;  // in reload order
};

}  // namespace tolvane
