#pragma once

#include <QString>

class QWidget;

namespace tolvane {

struct ConfirmOptions {
    QString confirm_text {};  // empty: "確定" (context "Dialogs")
    QString cancel_text {};  // empty: "取消" (context "Dialogs")
};

// Asks before a destructive action in a warning box. True only when the red
// confirm button was clicked: Enter, Esc and closing the box answer no.
bool confirm_destructive(
    QWidget *parent, const QString &title, const QString &message, const ConfirmOptions &options = {});

}  // namespace tolvane
