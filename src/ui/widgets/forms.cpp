/*
 * Builds and refreshes the parts forms are made of: labels, combos, spin boxes, scrolling hosts
 * that centre their content, and a status line. Apart from empty_form_host, the makers return
 * widgets without a parent, which the caller must place or give one. Both combo makers start from
 * new_editable_combo and add the click-to-open filter; warehouse combos build on pick_combo, carry
 * ids as item data and are read back through the selected-id functions.
 */
#include "ui/widgets/forms.h"

#include "db/repository/repositories.h"

#include "models/errors.h"
#include "services/text_rules.h"
#include "ui/help/help_content.h"
#include "ui/kit/combo_style.h"
#include "ui/widgets/events.h"
#include "ui/widgets/toast.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Forms)
};
}  // namespace

namespace {

// Widens only the open list to the longest item, so no item is cut short;
// the closed combo keeps the width its contents give it.
class ContentPopupComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        const QFontMetrics metrics = view()->fontMetrics();
        int widest = 0;
        for (int i = 0; i < count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
        // The combo's own width is the floor, so a list of short items is never narrower than the
        // closed field.
        view()->setMinimumWidth(std::max(width(), widest + POPUP_H_PADDING));
        QComboBox::showPopup();
    }

    // The stylesheet pads and frames the inner line edit as well, which the
    // combo's own hint leaves out: without it the longest item is cut.
    QSize sizeHint() const override
    {
        QSize hint = QComboBox::sizeHint();
        if (const QLineEdit *edit = lineEdit())
            hint.rwidth() += edit->width() - line_edit_text_rect(edit).width();
        return hint;
    }
};

// Room for the stylesheet's arrow area, so a short label is not clipped.
class CompactComboBox : public ContentPopupComboBox {
public:
    using ContentPopupComboBox::ContentPopupComboBox;

    // Both hints get the reserve, so a layout that squeezes the combo to its minimum still leaves
    // room for the arrow.
    QSize sizeHint() const override { return ContentPopupComboBox::sizeHint() + QSize(ARROW_CLIP_RESERVE, 0); }
    QSize minimumSizeHint() const override
    {
        return ContentPopupComboBox::minimumSizeHint() + QSize(ARROW_CLIP_RESERVE, 0);
    }
};

// Editable and compact are set before the first polish, which reads both.
QComboBox *new_editable_combo(bool compact)
{
    QComboBox *combo = compact ? new CompactComboBox : new ContentPopupComboBox;
    if (compact)
        combo->setProperty(COMPACT_PROPERTY, true);
    combo->setEditable(true);
    // Typed text stays in the field; Enter must not add it to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

}  // namespace

// Stylesheet rules that match on a property or object name are evaluated when a widget is
// polished, so changing either on a polished widget shows only after this.
void repolish(QWidget *widget)
{
    if (!widget)
        return;
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

// Errors stay in the label, successes go to a toast. A success first clears an old error, and with
// an empty message it does nothing more, so set_status(label, QString(), true) is a plain reset.
void set_status(QLabel *label, const QString &message, bool ok)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    if (ok) {
        if (!label->text().isEmpty()) {
            label->clear();
            label->setProperty("role", QString());
            repolish(label);
        }
        if (!message.isEmpty())
            show_toast(label, message, QStringLiteral("success"));
        return;
    }
    label->setText(message);
    label->setProperty("role", QStringLiteral("danger"));
    label->setAlignment(Qt::AlignCenter);
    repolish(label);
}

QScrollArea *empty_form_host(QWidget *parent, bool vcenter)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own before the form

    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("formHost"));
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    if (vcenter)
        column->addStretch(1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // Two stretches with nothing between them yet: place_centered inserts the content at index 1,
    // so this order and count must stay.
    row->addStretch(1);
    row->addStretch(1);
    column->addLayout(row);
    if (vcenter)
        column->addStretch(1);
    scroll->setWidget(host);
    return scroll;
}

// Expects a host from empty_form_host; if no horizontal row is found, the content is left
// unplaced. The stretch factors are 1, 100 and 1: leaving spacing aside, a 1020 px row offers the
// content 1000, but with a max_width of 600 the other 420 are split into 210 on each side.
void place_centered(QScrollArea *host, QWidget *content, int max_width)
{
    content->setMaximumWidth(max_width);
    QSizePolicy policy = content->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    content->setSizePolicy(policy);
    QLayout *column = host->widget()->layout();
    for (int index = 0; index < column->count(); ++index) {
        if (auto *row = qobject_cast<QHBoxLayout *>(column->itemAt(index)->layout())) {
            row->insertWidget(1, content, 100);  // between the two stretches
            return;
        }
    }
}

QScrollArea *centered_form_host(QWidget *content, int max_width, bool vcenter)
{
    QScrollArea *scroll = empty_form_host(nullptr, vcenter);
    place_centered(scroll, content, max_width);
    return scroll;
}

void configure_form(QFormLayout *form)
{
    form->setVerticalSpacing(FORM_ROW_SPACING);
    form->setHorizontalSpacing(FORM_LABEL_SPACING);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

void fit_placeholder(QLineEdit *edit)
{
    // Without the polish, the font and padding measured below could be those from before the
    // stylesheet. If the edit is 200 wide and its text area 176, the chrome is 24, and a 150 px
    // placeholder needs 175.
    edit->ensurePolished();
    const int chrome = edit->width() - line_edit_text_rect(edit).width();
    const int needed = edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + chrome + 1;
    edit->setMinimumWidth(std::max(edit->minimumWidth(), needed));
    // The upper limit is raised too, or a field capped below the needed width would still cut its
    // placeholder.
    edit->setMaximumWidth(std::max(edit->maximumWidth(), needed));
}

void align_label_columns(const QList<QFormLayout *> &forms)
{
    QList<QWidget *> labels;
    int width = 0;
    for (QFormLayout *form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
            // Rows without a label widget are skipped. The width is applied only after every form
            // has been read, since the widest label may be in the last one.
            if (QWidget *label = item ? item->widget() : nullptr) {
                labels << label;
                width = std::max(width, label->sizeHint().width());
            }
        }
    }
    for (QWidget *label : labels)
        label->setMinimumWidth(width);
}

QLabel *required_label(const QString &text)
{
    // The label is rich text, so the caller's text is escaped; the mark is added after that and
    // keeps its markup.
    auto *label = new QLabel(text.toHtmlEscaped() + REQUIRED_MARK);
    label->setTextFormat(Qt::RichText);
    return label;
}

QLabel *value_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("fieldValue"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void flat_spinbox(QAbstractSpinBox *spin)
{
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QSpinBox *count_spin(int minimum, int maximum, int value)
{
    auto *spin = new QSpinBox;
    // The range comes first because setValue clamps to the range in force: 500 set before a range
    // of 1 to 1000 would be cut to the default maximum of 99.
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    flat_spinbox(spin);
    return spin;
}

std::optional<QString> optional_text(const QLineEdit *edit)
{
    return text_or_null(edit->text().trimmed());
}

QLabel *hint_label(const QString &text, bool centered)
{
    const QString align = centered ? QStringLiteral(" align=\"center\"") : QString();
    // The rich text only sets the line height: the hint itself (possibly user
    // text) is escaped and shown as it is.
    QString body = text.toHtmlEscaped();
    // Must follow the escaping, which would otherwise turn the line breaks into visible text.
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    auto *label = new QLabel(
        QStringLiteral("<p%1 style=\"margin:0; line-height:%2;\">%3</p>").arg(align, HELP_LINE_HEIGHT, body));
    label->setObjectName(QStringLiteral("stepDesc"));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

QWidget *centered_field(QWidget *widget)
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("centeredField"));
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    // The field has no stretch factor of its own, so the spare width goes to the two sides
    // equally.
    layout->addWidget(widget);
    layout->addStretch(1);
    return container;
}

QComboBox *option_combo(const QStringList &values, const QString &current, bool compact)
{
    QComboBox *combo = new_editable_combo(compact);
    combo->addItems(values);
    // On an editable combo this sets the text only, so a value missing from the list is still
    // shown. The index does not follow, so read the choice from currentText().
    combo->setCurrentText(current);
    enable_click_to_open(combo);
    return combo;
}

QComboBox *pick_combo(bool compact)
{
    QComboBox *combo = new_editable_combo(compact);
    // The user can pick but not type. The combo stays editable because the click-to-open filter
    // needs a line edit to attach to.
    combo->lineEdit()->setReadOnly(true);
    enable_click_to_open(combo);
    return combo;
}

void populate_warehouse_combo(QComboBox *combo, const QList<Warehouse> &warehouses)
{
    // Read before clear(), which drops the item data along with the rows.
    const QVariant previous = combo->currentData();
    // Listeners hear neither the refill nor the final selection, so a caller that depends on the
    // choice must read it afterwards.
    const QSignalBlocker blocker(combo);
    combo->clear();
    std::optional<qint64> default_id;
    for (const Warehouse &warehouse : warehouses) {
        if (warehouse.is_default && warehouse.id) {
            default_id = warehouse.id;
            break;
        }
    }
    for (const Warehouse &warehouse : warehouses) {
        if (warehouse.is_active && warehouse.id)
            combo->addItem(warehouse.name, QVariant::fromValue<qint64>(*warehouse.id));
    }
    // Falls back in order: previous choice, default, first row, none. With an inactive default 1
    // and active 2 and 3, a previous 3 keeps row 1; with no previous choice, 1 is not found and
    // row 0, warehouse 2, is taken.
    int index = previous.isValid() ? combo->findData(previous) : -1;
    if (index < 0 && default_id)
        index = combo->findData(QVariant::fromValue<qint64>(*default_id));
    if (index < 0 && combo->count() > 0)
        index = 0;
    combo->setCurrentIndex(index);
}

QComboBox *warehouse_combo(const QList<Warehouse> &warehouses)
{
    QComboBox *combo = pick_combo();
    populate_warehouse_combo(combo, warehouses);
    return combo;
}

void populate_warehouse_combo(QComboBox *combo, Repositories &repositories)
{
    const qint64 default_id = repositories.warehouse.default_id();
    QList<Warehouse> warehouses = repositories.warehouse.list_all(true);
    // The flags are rewritten from default_id, so the fallback in the other overload follows that
    // id whatever the listed records say.
    for (Warehouse &warehouse : warehouses)
        warehouse.is_default = warehouse.id && *warehouse.id == default_id;
    populate_warehouse_combo(combo, warehouses);
}

QComboBox *warehouse_combo(Repositories &repositories)
{
    QComboBox *combo = pick_combo();
    populate_warehouse_combo(combo, repositories);
    return combo;
}

std::optional<qint64> selected_id(const QComboBox *combo)
{
    const QVariant data = combo->currentData();
    if (!data.isValid() || data.isNull())
        return std::nullopt;
    return data.toLongLong();
}

// The strict counterpart of selected_id: a null combo, no current row or data that is not a number
// throws ValidationError, so a caller that gets a value back has a numeric id.
qint64 selected_warehouse_id(const QComboBox *combo)
{
    const QVariant data = combo ? combo->currentData() : QVariant();
    bool ok = false;
    const qint64 id = data.toLongLong(&ok);
    if (!combo || combo->currentIndex() < 0 || !data.isValid() || !ok)
        throw ValidationError(Tr::tr("請先選擇倉庫"));
    return id;
}

}  // namespace tolvane
