#pragma once

#include <QObject>

class QComboBox;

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
