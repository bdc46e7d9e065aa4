#pragma once

#include "services/text_rules.h"

#include <QList>
#include <QString>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the stock entry screens share.
namespace tolvane {

class Repositories;

// Keeps the typed operator, or takes the most recently remembered one when the
// field is empty, refills the remembered operators (newest first) and puts
// that text back.
void refill_operator_combo(QComboBox *combo, Repositories &repos);

// Puts the focus into an entry screen's SKU field with its text selected, so
// the next scan replaces it, and scrolls the page back to it.
void focus_for_scan(QLineEdit *sku);

// The status line of an entry screen, under its action bar: plain text, wrapped.
QLabel *entry_status_label();

// The small broom at the right of an entry screen's action bar; the tooltip
// is the screen's own text.
QPushButton *clear_form_button(const QString &tooltip);

// One entry screen's page, top to bottom: its sections, the staging buttons
// (with `leading` at the far left and the broom at the right) above a line,
// the status line and the staged batch, all centred in the screen. Tab walks
// it in that order: the form top to bottom, the staging buttons and the
// broom, the staged list as one stop, then the submit button.
struct EntryPage {
    QList<QWidget *> sections;
    QList<QPushButton *> edit_buttons;
    std::function<void(QBoxLayout *)> add_batch;  // places the staged batch
    QPushButton *broom = nullptr;
    QLabel *status = nullptr;
    QList<QAbstractButton *> leading {};
    int footer_gap = 0;  // above the action bar
    bool stretch_below = false;
};
void lay_out_entry_page(QWidget *screen, const EntryPage &page);

}  // namespace tolvane
