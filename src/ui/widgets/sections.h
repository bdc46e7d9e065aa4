#pragma once

#include "ui/kit/labels.h"

#include <QFrame>
#include <QList>
#include <QString>

class QBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;

namespace tolvane {

inline constexpr int CARD_SPACING = 12;

// The in-place help of a heading: a checkable "?" button and the panel it
// shows under the heading. The caller places both.
struct HelpAffordance {
    QPushButton *button = nullptr;
    QFrame *panel = nullptr;  // starts hidden
};
HelpAffordance make_help_affordance(const QString &help_text, QWidget *parent = nullptr);

// A plain white frame that takes the place of a group box. With a title its
// first row holds the title, the "?" button (with help_text) and
// header_widget at the right end; without a title the other two are ignored.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(const QString &title = QString(), const QString &help_text = QString(),
        QWidget *header_widget = nullptr, QWidget *parent = nullptr);

    void add_widget(QWidget *widget, int stretch = 0);
    void add_layout(QLayout *layout);
    QVBoxLayout *body() const { return _body; }
    QLabel *title_label() const { return _title; }
    QPushButton *help_button() const { return _help.button; }
    QFrame *help_panel() const { return _help.panel; }

private:
    QVBoxLayout *_body;
    QLabel *_title = nullptr;
    HelpAffordance _help;
};

struct SettingsRowOptions {
    QString help_text {};  // behind the "?" button, shown on demand
    QString description {};  // always visible: what must be seen (data loss)
    QWidget *value_widget = nullptr;  // replaces the description when given
};
// One setting: title (and help) with a value or description on the left, the
// controls on the right.
QWidget *settings_row(const QString &title, const QList<QWidget *> &controls, const SettingsRowOptions &options = {});

struct StatTile {
    QWidget *tile;
    QLabel *number;  // the caller sets the text later
};
StatTile stat_tile(const QString &caption, const QString &value = PLACEHOLDER_DASH);

// tone: success, warning, danger, accent or neutral. A later tone change sets
// the property and calls repolish.
QLabel *status_pill(const QString &text, const QString &tone = QStringLiteral("neutral"), QWidget *parent = nullptr);

// A centred bold heading outside a card.
QWidget *section_label(const QString &text, QWidget *parent = nullptr);

struct TitledSectionOptions {
    QString caption {};  // a muted note beside the heading; not shown with help_text
    QString help_text {};
    QWidget *right_widget = nullptr;  // at the right edge, the heading stays centred
};
// A centred heading and the card under it in one container, so both show and
// hide together.
QWidget *titled_section(const QString &title, QWidget *card, const TitledSectionOptions &options = {});

}  // namespace tolvane
