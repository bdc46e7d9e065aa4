/*
 * Declares the partners screen, a widget that holds the list page and the profile page and also
 * implements two interfaces, one for refreshing it and one for opening a partner. Both pages are
 * created once and live as long as the view; switching only changes which one is visible. QWidget
 * stands first among the bases because moc requires the QObject base in that position.
 */
#pragma once

#include "models/records.h"
#include "ui/shell/screen.h"
#include "ui/widgets/record_list.h"

#include <QWidget>

class QComboBox;
class QStackedLayout;

namespace tolvane {

class GridTableView;
class LazyRefresh;
class PartnerProfileView;
class Repositories;
class SearchBar;
class TablePager;

// Suppliers and customers: the list, filtered by status and role, and one
// partner's profile on a page of its own. Every show lands on the list.
class PartnerView : public QWidget, public Refreshable, public PartnerOpener {
    Q_OBJECT

public:
    explicit PartnerView(Repositories &repositories, QWidget *parent = nullptr);

    // Switches to the profile page; the next show caused by the program returns to the list.
    void open_partner(const Partner &partner) override;
    void refresh_data() override;

    // These four forward to the list panel, whose widgets they are.
    GridTableView *table() const;
    TablePager *pager() const;
    SearchBar *search_bar() const;
    QComboBox *status_combo() const;
    QComboBox *role_combo() const { return _role_combo; }
    QPushButton *merge_button() const { return _merge_button; }
    RecordListPanel<Partner> *panel() const { return _panel; }
    PartnerProfileView *profile() const { return _profile; }
    bool showing_profile() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _reload();
    void _show_list();
    void _add_partner();
    void _merge_partners();

    // Held by reference and passed on to the profile and the dialogs, so it must outlive the view.
    Repositories &_repositories;
    RecordListPanel<Partner> *_panel = nullptr;
    PartnerProfileView *_profile = nullptr;
    QComboBox *_role_combo = nullptr;
    QPushButton *_merge_button = nullptr;
    QStackedLayout *_stack = nullptr;
    LazyRefresh *_refresh = nullptr;
};

}  // namespace tolvane
