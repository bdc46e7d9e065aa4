#pragma once

#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QPushButton;

namespace tolvane {

inline constexpr int PRIMARY_BUTTON_MIN_WIDTH = 140;
inline constexpr int SECONDARY_BUTTON_MIN_WIDTH = 96;
inline constexpr int BUTTON_GROUP_GAP = 40;
inline constexpr int ROW_ACTION_BUTTON_SIZE = 26;

// The main action of a form or card (accent colour).
QPushButton *primary_button(const QString &text, const QIcon &icon = QIcon(), QWidget *parent = nullptr);
QPushButton *secondary_button(const QString &text, QWidget *parent = nullptr);
// A frameless accent-text button leading to a fuller page.
QPushButton *link_button(const QString &text, QWidget *parent = nullptr);

struct RowActionOptions {
    QString symbol = QStringLiteral("✕");
    QString tooltip {};  // set only when not empty
    QIcon icon {};  // shown at 65 % of the side instead of the symbol
    int size = ROW_ACTION_BUTTON_SIZE;
};
// A compact square in-row button (remove, move, clear the form).
QPushButton *make_row_action_button(const RowActionOptions &options = {}, QWidget *parent = nullptr);

// Gives every button the widest size-hint width of the list as minimum width.
// Call after texts and icons are final.
void equalize_button_widths(const QList<QAbstractButton *> &buttons);

enum class BarAlign {
    split,  // left buttons, stretch, right buttons
    center,  // leading at the far left, left group centred, trailing at the far right
    fill,  // left buttons share the whole width
};

struct ActionBarOptions {
    QList<QAbstractButton *> left {};
    QList<QAbstractButton *> right {};
    QList<QAbstractButton *> leading {};
    QAbstractButton *trailing = nullptr;
    bool separator = false;  // a 1 px line above: only for true page or dialog footers
    BarAlign align = BarAlign::split;
};
// The footer bar of a form, as a layout for the caller to place.
QBoxLayout *form_action_bar(const ActionBarOptions &options);

// A row of segments inside one track; exactly one (or no) segment checked.
class SegmentedControl : public QWidget {
    Q_OBJECT

public:
    using Option = QPair<QString, QVariant>;

    // Starts on `current` when it is one of the values; with no `current`
    // on the first option; otherwise with none checked.
    explicit SegmentedControl(
        const QList<Option> &options, const QVariant &current = QVariant(), QWidget *parent = nullptr);

    // Checks the segment of `value` only, without emitting; an unknown value
    // leaves none checked.
    void set_current(const QVariant &value);
    // The value of the checked segment; invalid when none is checked.
    QVariant current() const;
    QList<QPushButton *> segments() const { return _buttons; }

Q_SIGNALS:
    // On every click of a segment, also of the one already selected.
    void selected(const QVariant &value);

private:
    QList<Option> _options;
    QList<QPushButton *> _buttons;
};

}  // namespace tolvane
