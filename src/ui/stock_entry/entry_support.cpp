#include "ui/stock_entry/entry_support.h"

#include "db/repository/repositories.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tolvane {

void refill_operator_combo(QComboBox *combo, Repositories &repos)
{
    QString text = combo->currentText();
    if (text.isEmpty())
        text = repos.field_option.most_recent(FIELD_OPERATOR).value_or(QString());
    const QList<QString> values = repos.field_option.list_values(FIELD_OPERATOR);
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(values);
    combo->setCurrentText(text);
}

QPushButton *clear_form_button(const QString &tooltip)
{
    return make_row_action_button(
        {.tooltip = tooltip, .icon = themed_icon(QStringLiteral("mdi6.broom"), QStringLiteral("muted"))});
}

void lay_out_entry_page(QWidget *screen, const EntryPage &page)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(SECTION_SPACING);
    for (QWidget *section : page.sections)
        column->addWidget(section);
    if (page.footer_gap > 0)
        column->addSpacing(page.footer_gap);
    QList<QAbstractButton *> edit_buttons;
    for (QPushButton *button : page.edit_buttons)
        edit_buttons << button;
    column->addLayout(form_action_bar({.left = edit_buttons,
        .leading = page.leading,
        .trailing = page.broom,
        .separator = true,
        .align = BarAlign::center}));
    column->addWidget(page.status);
    page.add_batch(column);
    if (page.stretch_below)
        column->addStretch(1);

    auto *root = new QVBoxLayout(screen);
    root->setContentsMargins(PAGE_MARGINS);
    root->setSpacing(SECTION_SPACING);
    root->addWidget(centered_form_host(content, FORM_MAX_WIDTH, true));
}

}  // namespace tolvane
