#pragma once

#include <QFrame>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace tolvane {

// An accent-tinted strip across the top of the content area: a message and
// action buttons on its right. Styled by the caller's two object names.
class AccentBanner : public QFrame {
    Q_OBJECT

public:
    AccentBanner(const QString &object_name, const QString &text_object_name, QWidget *parent = nullptr);

    void set_message(const QString &text);
    // Buttons stand right of the message, in the order of the calls.
    void add_action(QAbstractButton *button);

    QLabel *message_label;  // word-wrapping, plain text

private:
    QHBoxLayout *_row;
};

}  // namespace tolvane
