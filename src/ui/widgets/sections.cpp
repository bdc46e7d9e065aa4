/*
 * Assembles cards, settings rows, stat tiles, pills and headings from plain Qt widgets and
 * layouts. make_help_affordance returns a button and panel that sit in no layout; Card,
 * settings_row and titled_section put the button beside their title and the panel in the vertical
 * layout below it. The free builders that take no parent return an unowned widget, which the
 * caller must place in a layout or delete. Object names and the tone property are the hooks for
 * style rules, so a renamed one no longer matches its rule.
 */
#include "ui/widgets/sections.h"

#include "ui/help/help_content.h"
#include "ui/kit/spacing.h"
#include "ui/kit/theme.h"
#include "ui/widgets/forms.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {

namespace {
// Gives the free functions here a tr() in the "Sections" context. Translations are looked up by
// that name, so changing it detaches the existing ones.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Sections)
};
}  // namespace

// Both widgets become children of `parent` but join no layout. With a null parent the caller owns
// the two of them separately.
HelpAffordance make_help_affordance(const QString &help_text, QWidget *parent)
{
    HelpAffordance help;
    help.button = new QPushButton(parent);
    help.button->setObjectName(QStringLiteral("helpButton"));
    help.button->setCheckable(true);
    help.button->setCursor(Qt::PointingHandCursor);
    help.button->setIconSize(QSize(18, 18));
    // Registered: cards live as long as their screen, across theme switches.
    apply_themed_icon(help.button, QStringLiteral("mdi6.help-circle-outline"), QStringLiteral("muted"));
    help.button->setToolTip(Tr::tr("顯示 / 隱藏說明"));

    help.panel = new QFrame(parent);
    help.panel->setObjectName(QStringLiteral("helpPanel"));
    auto *layout = new QVBoxLayout(help.panel);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *text = new QLabel(help.panel);
    text->setObjectName(QStringLiteral("helpText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    text->setText(format_help_html(help_text));
    layout->addWidget(text);
    // The hidden panel matches the unchecked button. toggled fires on a change of state, so the
    // first click shows the panel; were it visible at the start, the two would disagree. An
    // explicit hide also keeps the panel hidden when its parent is shown.
    help.panel->hide();

    QFrame *panel = help.panel;
    QObject::connect(help.button, &QPushButton::toggled, panel, &QWidget::setVisible);
    return help;
}

// Fills the body from the top: header row, help panel, then whatever add_widget and add_layout
// append. Code that indexes body() must allow for this: content starts at index 2 with a title and
// help, at 1 with a title alone and at 0 without a title.
Card::Card(const QString &title, const QString &help_text, QWidget *header_widget, QWidget *parent)
    : QFrame(parent)
    , _body(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("card"));
    setFrameShape(QFrame::NoFrame);
    _body->setContentsMargins(CARD_PADDING, CARD_PADDING, CARD_PADDING, CARD_PADDING);
    _body->setSpacing(CARD_SPACING);
    // A card stretched by its row (a grid of unequal cards) keeps its content
    // at the top; content that grows vertically (a table) still fills it.
    _body->setAlignment(Qt::AlignTop);
    // Leaves _title and _help at their null defaults, so the accessors return null for an untitled
    // card. A header_widget passed along is not reparented and stays with the caller.
    if (title.isEmpty())
        return;
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("cardTitle"));
    _title->setTextFormat(Qt::PlainText);
    row->addWidget(_title);
    if (!help_text.isEmpty()) {
        _help = make_help_affordance(help_text, this);
        row->addWidget(_help.button);
    }
    row->addStretch(1);
    if (header_widget)
        row->addWidget(header_widget);
    // The row had no parent until now; joining the body makes header_widget a child of the card.
    // The panel follows as a separate body item, so it opens below the row across the card's full
    // width.
    _body->addLayout(row);
    if (_help.panel)
        _body->addWidget(_help.panel);
}

void Card::add_widget(QWidget *widget, int stretch)
{
    _body->addWidget(widget, stretch);
}

void Card::add_layout(QLayout *layout)
{
    _body->addLayout(layout);
}

// Nests a title column and the controls in one row, with the help panel under that row. The
// controls and value_widget become children of the returned container, so they are destroyed with
// it.
QWidget *settings_row(const QString &title, const QList<QWidget *> &controls, const SettingsRowOptions &options)
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("settingsRow"));
    auto *outer = new QVBoxLayout(container);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    auto *title_row = new QHBoxLayout;
    title_row->setSpacing(6);
    auto *title_label = new QLabel(title, container);
    title_label->setObjectName(QStringLiteral("settingsRowTitle"));
    title_label->setTextFormat(Qt::PlainText);
    title_row->addWidget(title_label);
    // Stays null without help text; the test of help.panel further down relies on that.
    HelpAffordance help;
    if (!options.help_text.isEmpty()) {
        help = make_help_affordance(options.help_text, container);
        title_row->addWidget(help.button);
    }
    title_row->addStretch(1);
    left->addLayout(title_row);
    if (options.value_widget)
        left->addWidget(options.value_widget);
    else if (!options.description.isEmpty())
        left->addWidget(hint_label(options.description));

    auto *main_row = new QHBoxLayout;
    main_row->setSpacing(8);
    // The stretch of 1 gives spare width to the title column, which pushes the controls, added
    // with stretch 0, to the right edge.
    main_row->addLayout(left, 1);
    // The size hint is read once, here. A control whose text grows later keeps the older minimum
    // unless the caller sets a new one. Null entries are not allowed.
    for (QWidget *control : controls) {
        // Never shrinks below its own text.
        control->setMinimumWidth(control->sizeHint().width());
        main_row->addWidget(control, 0, Qt::AlignVCenter);
    }
    outer->addLayout(main_row);
    if (help.panel)
        outer->addWidget(help.panel);
    return container;
}

// The number label is a child of the tile, so the returned pointer is valid only as long as the
// tile lives.
StatTile stat_tile(const QString &caption, const QString &value)
{
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("statTile"));
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *number = new QLabel(value, tile);
    number->setObjectName(QStringLiteral("statNumber"));
    number->setTextFormat(Qt::PlainText);
    number->setAlignment(Qt::AlignCenter);
    auto *caption_label = new QLabel(caption, tile);
    caption_label->setObjectName(QStringLiteral("fieldCaption"));
    caption_label->setTextFormat(Qt::PlainText);
    caption_label->setAlignment(Qt::AlignCenter);
    caption_label->setWordWrap(true);
    layout->addWidget(number);
    layout->addWidget(caption_label);
    return {tile, number};
}

QLabel *status_pill(const QString &text, const QString &tone, QWidget *parent)
{
    auto *pill = new QLabel(text, parent);
    pill->setObjectName(QStringLiteral("statusPill"));
    pill->setTextFormat(Qt::PlainText);
    pill->setAlignment(Qt::AlignCenter);
    // Set before the pill is first shown, so the first polish already sees the tone. Style rules
    // that select on a property are not evaluated again when it changes, hence the repolish after
    // a later change.
    pill->setProperty("tone", tone);
    return pill;
}

QWidget *section_label(const QString &text, QWidget *parent)
{
    auto *container = new QWidget(parent);
    container->setObjectName(QStringLiteral("sectionLabel"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 18, 0, 12);
    layout->setSpacing(0);
    auto *label = new QLabel(text, container);
    label->setObjectName(QStringLiteral("sectionLabelText"));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignHCenter);
    return container;
}

// Help text takes precedence over the caption, and the heading is built first because its parent
// depends on right_widget. The card becomes a child of the container and is destroyed with it.
QWidget *titled_section(const QString &title, QWidget *card, const TitledSectionOptions &options)
{
    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *heading = new QHBoxLayout;
    heading->addStretch(1);
    heading->addWidget(section_label(title));
    HelpAffordance help;
    if (!options.help_text.isEmpty()) {
        help = make_help_affordance(options.help_text, container);
        heading->addWidget(help.button);
    } else if (!options.caption.isEmpty()) {
        auto *caption = new QLabel(options.caption, container);
        caption->setObjectName(QStringLiteral("fieldCaption"));
        caption->setTextFormat(Qt::PlainText);
        heading->addWidget(caption);
    }
    heading->addStretch(1);
    // Tighter beside the small help button; the caption and the bare heading get 8.
    heading->setSpacing(help.button ? 6 : 8);

    if (!options.right_widget) {
        layout->addLayout(heading);
    } else {
        // One grid cell for both: the heading stays centred on the full width.
        auto *header = new QWidget(container);
        header->setObjectName(QStringLiteral("sectionHeader"));
        // As the top layout of a widget, the heading would take the style's default margins.
        // Nested directly in another layout, as in the first branch, it has none.
        heading->setContentsMargins(0, 0, 0, 0);
        // A layout can have one parent, so the heading goes either into `header` here or straight
        // into `layout` above.
        header->setLayout(heading);
        auto *grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(header, 0, 0);
        grid->addWidget(options.right_widget, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
        layout->addLayout(grid);
    }
    if (help.panel)
        layout->addWidget(help.panel);
    // A null card is allowed and leaves a container with the heading alone.
    if (card)
        layout->addWidget(card);
    return container;
}

}  // namespace tolvane
