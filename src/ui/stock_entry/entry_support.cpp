/*
 * Gives the stock entry screens their shared page layout and a few small helpers for their fields
 * and buttons. lay_out_entry_page stacks a screen's parts into one scrolling column, then chains
 * the Tab order by walking that finished column with collect_tab_stops. The chain follows the
 * layout, so a part has to be in the column before the walk to get its place.
 * refill_operator_combo and focus_for_scan work on widgets the screen already owns and keep no
 * state between calls.
 */
#include "ui/stock_entry/entry_support.h"

#include "db/repository/repositories.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tolvane {

namespace {

// The widgets Tab stops at under layout, in the order the layout holds them;
// a widget that takes no focus itself stands for the ones in its own layout.
void collect_tab_stops(const QLayout *layout, QList<QWidget *> &stops)
{
    // Neither visibility nor the enabled state is tested, so a section that is hidden while the
    // page is built still gets its place in the Tab order for when it is shown. Spacers are
    // neither widget nor layout and fall through both branches.
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (QWidget *widget = item->widget()) {
            // A compound widget may hand its focus to a proxy, so the proxy's policy decides. The
            // widget itself is recorded, because setTabOrder substitutes the proxy on its own.
            const QWidget *taker = widget->focusProxy() ? widget->focusProxy() : widget;
            if (taker->focusPolicy() & Qt::TabFocus)
                stops << widget;
            else if (widget->layout())
                collect_tab_stops(widget->layout(), stops);
        } else if (const QLayout *inner = item->layout()) {
            collect_tab_stops(inner, stops);
        }
    }
}

}  // namespace

void refill_operator_combo(QComboBox *combo, Repositories &repos)
{
    // The text is taken before clear() wipes it. Both repository reads also come before clear(),
    // so if one throws, the combo keeps its old rows and text.
    QString text = combo->currentText();
    if (text.isEmpty())
        text = repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString());
    const QList<QString> values = repos.field_option.list_values(FIELD_OPERATOR);
    // Clearing and refilling would otherwise emit change signals for texts the user never chose.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(values);
    combo->setCurrentText(text);
}

void focus_for_scan(QLineEdit *sku)
{
    sku->setFocus();
    sku->selectAll();
    // Climbs to the nearest enclosing scroll area; a field that sits in none just gets the focus.
    for (QWidget *above = sku->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            scroll->ensureWidgetVisible(sku);
            break;
        }
    }
}

QLabel *entry_status_label()
{
    auto *status = new QLabel;
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setWordWrap(true);
    // Status messages quote scanned and typed text, so characters that rich text would interpret
    // must show as they are.
    status->setTextFormat(Qt::PlainText);
    return status;
}

QPushButton *clear_form_button(const QString &tooltip)
{
    return make_row_action_button(
        {.tooltip = tooltip, .icon = themed_icon(QStringLiteral("mdi6.broom"), QStringLiteral("muted"))});
}

void lay_out_entry_page(QWidget *screen, const EntryPage &page)
{
    // Host first, inside the screen: the sections are styled once, where they stay.
    auto *root = new QVBoxLayout(screen);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);
    QScrollArea *host = empty_form_host(screen, true);
    root->addWidget(host);
    auto *content = new QWidget(host->widget());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(SECTION_SPACING);
    for (QWidget *section : page.sections)
        column->addWidget(section);
    if (page.footer_gap > 0)
        column->addSpacing(page.footer_gap);
    // QList does not convert between element types, so the QPushButton pointers are copied into a
    // list of their base class.
    QList<QAbstractButton *> edit_buttons;
    for (QPushButton *button : page.edit_buttons)
        edit_buttons << button;
    column->addLayout(form_action_bar({.left = edit_buttons,
        .leading = page.leading,
        .trailing = page.broom,
        .separator = true,
        .align = BarAlign::center}));
    column->addWidget(page.status);
    // add_batch must be set, since calling an empty std::function throws. It has to run before the
    // Tab stops are collected, or the staged table and the submit button would be missing from the
    // chain.
    page.add_batch(column);
    if (page.stretch_below)
        column->addStretch(1);

    QList<QWidget *> stops;
    collect_tab_stops(column, stops);
    // Links neighbours pairwise: three stops give (0,1) and (1,2), and fewer than two give
    // nothing. setTabOrder needs both widgets in one window, which holds because the column has
    // already taken them into the screen.
    for (qsizetype index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);

    place_centered(host, content);
}

}  // namespace tolvane
