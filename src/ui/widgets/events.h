#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;
class QRect;

namespace tolvane {

// Application-wide: the mouse wheel never changes a drop-down or any spin
// box (date fields included), and the page behind such a field does not
// scroll either. Everything else, sliders included, passes.
class WheelGuard : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Where a line edit draws its one line of text, inside the stylesheet's
// padding and border and its own margins.
QRect line_edit_text_rect(const QLineEdit *edit);

// Application-wide: a centred line edit keeps showing its placeholder while
// it has the focus (Qt hides it then), so an always-focused scan or search
// field still tells what it wants.
class CentredPlaceholder : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A press on an editable combo's line edit opens its list while it is closed;
// the release of that press is kept from the list, which would close on it.
// A press while the list is open is the list's.
class OpenPopupFilter : public QObject {
    Q_OBJECT

public:
    explicit OpenPopupFilter(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *_combo;
    bool _opening_press = false;  // its release is still to come
};

// Attaches an OpenPopupFilter; a combo without a line edit is left unchanged.
void enable_click_to_open(QComboBox *combo);

}  // namespace tolvane
