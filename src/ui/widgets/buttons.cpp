/*
 * Creates the shared button kinds, arranges them into form footers and provides a segmented
 * selector. The factories set object names, sizes and cursors and return a button that has no
 * owner until a parent or layout takes it. form_action_bar builds an unattached layout from the
 * lists its alignment reads. SegmentedControl keeps options and buttons in two lists matched by
 * index, and set_current is the one place that moves the check after construction.
 */
#include "ui/widgets/buttons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <algorithm>

namespace tolvane {

QPushButton *primary_button(const QString &text, const QIcon &icon, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("primaryButton"));
    button->setMinimumWidth(PRIMARY_BUTTON_MIN_WIDTH);
    if (!icon.isNull())
        button->setIcon(icon);
    return button;
}

QPushButton *secondary_button(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setMinimumWidth(SECONDARY_BUTTON_MIN_WIDTH);
    return button;
}

QPushButton *link_button(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("linkButton"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton *make_row_action_button(const RowActionOptions &options, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("rowActionButton"));
    button->setFixedSize(options.size, options.size);
    button->setCursor(Qt::PointingHandCursor);
    // An icon wins over the symbol, which is then not set at all.
    if (!options.icon.isNull()) {
        // Integer arithmetic rounds down: the default side of 26 gives 1690 / 100 = 16.
        const int side = options.size * 65 / 100;
        button->setIcon(options.icon);
        button->setIconSize(QSize(side, side));
    } else {
        button->setText(options.symbol);
    }
    if (!options.tooltip.isEmpty())
        button->setToolTip(options.tooltip);
    return button;
}

void equalize_button_widths(const QList<QAbstractButton *> &buttons)
{
    // Two passes, since the maximum must be known before it is applied: hints of 80 and 120 give
    // both buttons a minimum of 120. An empty list changes nothing.
    int widest = 0;
    for (QAbstractButton *button : buttons)
        widest = std::max(widest, button->sizeHint().width());
    for (QAbstractButton *button : buttons)
        button->setMinimumWidth(widest);
}

QBoxLayout *form_action_bar(const ActionBarOptions &options)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->setContentsMargins(0, options.separator ? 12 : 8, 0, 0);
    // Each alignment reads its own lists: split takes left and right, center takes leading, left
    // and trailing, fill takes left. A button in another list is not placed.
    switch (options.align) {
    case BarAlign::split:
        for (QAbstractButton *button : options.left)
            row->addWidget(button);
        row->addStretch(1);
        for (QAbstractButton *button : options.right)
            row->addWidget(button);
        break;
    case BarAlign::center: {
        // The main group sits between two sides of equal width, so it stays
        // centred on the full width: the start side holds a spacer as wide as
        // the trailing button, then the leading buttons, which keep their room
        // while hidden (they come and go with the screen's mode); the end side
        // mirrors them with a spacer before the trailing button. Widths are the
        // ones the layout will give, not bare hints: the broom button is fixed
        // at a size below its hint.
        const auto laid_out_width = [&row](const QAbstractButton *button) {
            // Includes the gap beside the button: one fixed at 26 with a hint of 40 counts as 26 +
            // 8 = 34.
            return std::clamp(button->sizeHint().width(), button->minimumWidth(), button->maximumWidth())
                + row->spacing();
        };
        auto *start = new QHBoxLayout;
        // Gaps inside both sides are added by hand, so automatic spacing would be counted twice
        // and upset the balance.
        start->setSpacing(0);
        auto *end = new QHBoxLayout;
        end->setSpacing(0);
        // With a leading button of 96 and a trailing one of 26, the start side needs 34 + 96 + 8 =
        // 138 and the end side 104 + 8 + 26 = 138.
        if (options.trailing)
            start->addSpacing(laid_out_width(options.trailing));
        int leading_width = 0;
        for (QAbstractButton *button : options.leading) {
            QSizePolicy policy = button->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            button->setSizePolicy(policy);
            start->addWidget(button);
            start->addSpacing(row->spacing());
            leading_width += laid_out_width(button);
        }
        start->addStretch(1);
        end->addStretch(1);
        end->addSpacing(leading_width);
        if (options.trailing) {
            end->addSpacing(row->spacing());
            end->addWidget(options.trailing);
        }
        // Equal stretch on both sides shares the spare width evenly; together with their equal
        // content this centres the group.
        row->addLayout(start, 1);
        for (QAbstractButton *button : options.left)
            row->addWidget(button);
        row->addLayout(end, 1);
        break;
    }
    case BarAlign::fill:
        for (QAbstractButton *button : options.left)
            row->addWidget(button, 1);
        break;
    }
    if (!options.separator)
        return row;
    // The line needs a column of its own above the row. addLayout makes the row a child of that
    // column, so the caller places and owns just the returned layout.
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("formActionSeparator"));
    line->setFixedHeight(1);
    column->addWidget(line);
    column->addLayout(row);
    return column;
}

SegmentedControl::SegmentedControl(const QList<Option> &options, const QVariant &current, QWidget *parent)
    : QWidget(parent)
    , _options(options)
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *track = new QFrame(this);
    track->setObjectName(QStringLiteral("segGroup"));
    outer->addWidget(track);
    auto *row = new QHBoxLayout(track);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const Option &option : _options) {
        auto *button = new QPushButton(option.first, track);
        button->setObjectName(QStringLiteral("segButton"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
        _buttons.append(button);
        const QVariant value = option.second;
        connect(button, &QPushButton::clicked, this, [this, value] {
            // A checkable button toggles itself on a click, so clicking the selected segment would
            // uncheck it. set_current checks it again and unchecks the others before listeners
            // hear of the choice.
            set_current(value);
            Q_EMIT selected(value);
        });
    }
    // A valid value that matches no option leaves every segment unchecked; the first one is the
    // fallback just for an invalid variant.
    if (current.isValid())
        set_current(current);
    else if (!_buttons.isEmpty())
        _buttons.first()->setChecked(true);
}

void SegmentedControl::set_current(const QVariant &value)
{
    // Option values should differ: with two equal ones both segments would be checked, and current
    // would return the first.
    for (qsizetype i = 0; i < _options.size(); ++i)
        _buttons[i]->setChecked(_options[i].second == value);
}

QVariant SegmentedControl::current() const
{
    for (qsizetype i = 0; i < _buttons.size(); ++i) {
        if (_buttons[i]->isChecked())
            return _options[i].second;
    }
    return QVariant();
}

}  // namespace tolvane
