#pragma once

#include "ui/screen.h"

#include <QWidget>

class QTabWidget;

namespace tolvane {

class CategoryTab;
class OptionsTab;
class Repositories;
class SkuTab;
class WarehouseTab;

// The settings screen: a thin host of the tabs, each centred in a scroll host.
class SettingsView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    explicit SettingsView(Repositories &repositories, QWidget *parent = nullptr);

    // The tabs that show database contents, in a fixed order.
    void refresh_data() override;

    QTabWidget *tabs() const { return _tabs; }

Q_SIGNALS:
    // The live database was replaced or cleared by the backup tab.
    void data_reset();

private:
    QTabWidget *_tabs;
    SkuTab *_sku_tab;
    OptionsTab *_options_tab;
    CategoryTab *_category_tab;
    WarehouseTab *_warehouse_tab;
};

}  // namespace tolvane
