#pragma once

#include "models/records.h"
#include "ui/kit/labels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QAbstractSpinBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QWidget;

// Form layout helpers, the one status rule, and the only drop-down factories.
namespace tolvane {

class Repositories;

// Default largest width of a centred form, and of the help panel.
inline constexpr int FORM_MAX_WIDTH = 760;
inline constexpr int FORM_ROW_SPACING = 12;
inline constexpr int FORM_LABEL_SPACING = 20;
// Added to the longest item text when a popup list opens.
inline constexpr int POPUP_H_PADDING = 44;
// Added to the size hints of compact combos, for the stylesheet's arrow area.
inline constexpr int ARROW_CLIP_RESERVE = 16;

// Rich-text suffix of required form rows: a space and a red full-width asterisk.
inline const QString REQUIRED_MARK = QStringLiteral(" <span style='color:#ef4444;'>＊</span>");

// Re-applies stylesheet rules keyed on dynamic properties after one changed.
void repolish(QWidget *widget);

// Success clears the label and announces `message` (if any) in a toast on the
// label's window; a failure stays in the label, red, until the next call.
void set_status(QLabel *label, const QString &message, bool ok);

// A frameless scroll area holding `content` centred and at most `max_width`
// wide; with vcenter a short form floats in the middle of the viewport.
QScrollArea *centered_form_host(QWidget *content, int max_width = FORM_MAX_WIDTH, bool vcenter = false);

// The same host built empty inside `parent`, for a form made afterwards as a
// child of host->widget() and put in with place_centered: it is styled once,
// where it stays (a form polished before it moves under a styled page is
// styled again there).
QScrollArea *empty_form_host(QWidget *parent, bool vcenter = false);
void place_centered(QScrollArea *host, QWidget *content, int max_width = FORM_MAX_WIDTH);

// 12 px between rows, 20 px between label and field, fields grow to the row.
void configure_form(QFormLayout *form);

// Widens a line edit, past its maximum width if need be, so its placeholder
// shows whole: translations run longer than the texts a width was set for.
void fit_placeholder(QLineEdit *edit);

// Gives the label columns of forms stacked on one page one width, so their
// fields start at the same x.
void align_label_columns(const QList<QFormLayout *> &forms);

// `text` (shown as typed) followed by the required mark.
QLabel *required_label(const QString &text);

// A read-only value with the height of an input; shown as plain text.
QLabel *value_label(const QString &text = PLACEHOLDER_DASH);

// Removes the up and down buttons; keys and typing still change the value.
void flat_spinbox(QAbstractSpinBox *spin);

// A flat spin box for counts and days from minimum to maximum.
QSpinBox *count_spin(int minimum, int maximum, int value);

// The field's trimmed text, or nothing when that is empty (stored as NULL).
std::optional<QString> optional_text(const QLineEdit *edit);

// A muted explanation paragraph in the help line height. The text is the
// caller's own literal and may hold inline markup.
QLabel *hint_label(const QString &text, bool centered = false);

// Keeps a widget that does not fill its form cell on the field's centre line.
QWidget *centered_field(QWidget *widget);

// Editable combo for remembered field values: pick one or type a new one,
// which the combo never adds to its list by itself.
QComboBox *option_combo(const QStringList &values = {}, const QString &current = {}, bool compact = false);

// Pick-only combo drawn like option_combo (editable, read-only line edit).
// Items are label with data; the choice is the current item's data.
QComboBox *pick_combo(bool compact = false);

// Refills with the active warehouses in list order and keeps the previous
// choice while it is listed, else the default, else the first; emits nothing.
void populate_warehouse_combo(QComboBox *combo, const QList<Warehouse> &warehouses);

// A form pick_combo filled by populate_warehouse_combo.
QComboBox *warehouse_combo(const QList<Warehouse> &warehouses);

// The same over the database: the active warehouses, the repository's
// default preselected. Screens call it again on refresh.
void populate_warehouse_combo(QComboBox *combo, Repositories &repositories);
QComboBox *warehouse_combo(Repositories &repositories);

// The current item's data as a record id; nothing when no item is current or
// its data is empty (a "none" entry).
std::optional<qint64> selected_id(const QComboBox *combo);

// The selected warehouse id; ValidationError "請先選擇倉庫" when none is selected.
qint64 selected_warehouse_id(const QComboBox *combo);

}  // namespace tolvane
