#pragma once

#include "models/records.h"

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tolvane {

class Repositories;

// Rows of each history table on the profile page.
inline constexpr int HISTORY_MAX_ROWS = 12;

// One partner on a full page: contact line, a customer's spending summary
// with sales and repair orders, a supplier's purchases. It only shows;
// "編輯" opens the partner dialog.
class PartnerProfileView : public QWidget {
    Q_OBJECT

public:
    explicit PartnerProfileView(Repositories &repositories, QWidget *parent = nullptr);

    void show_partner(const Partner &partner);
    // Re-reads the shown partner; back_requested() when it is gone.
    void reload();

    const std::optional<Partner> &partner() const { return _partner; }
    // Today's date for the warranty marks, read whenever the page is built.
    void set_today_source(std::function<QDate()> today) { _today = std::move(today); }

    QPushButton *back_button() const { return _back_button; }
    QPushButton *edit_button() const { return _edit_button; }
    QLabel *name_label() const { return _name; }
    QWidget *body() const;

Q_SIGNALS:
    void back_requested();
    void changed();

private:
    void _rebuild();
    void _edit();
    QWidget *_summary_card(
        const Partner &partner, const QList<InventoryTransaction> &sales, const QList<WorkOrder> &orders);
    QWidget *_sales_section(const QList<InventoryTransaction> &sales, const QDate &today);
    QWidget *_orders_section(const QList<WorkOrder> &orders);
    QWidget *_purchases_section(const QList<InventoryTransaction> &purchases);
    QString _item_name(qint64 item_id, std::optional<Item> *found = nullptr);

    Repositories &_repositories;
    std::optional<Partner> _partner;
    std::function<QDate()> _today;
    QPushButton *_back_button = nullptr;
    QPushButton *_edit_button = nullptr;
    QLabel *_name = nullptr;
    QScrollArea *_scroll = nullptr;
};

}  // namespace tolvane
