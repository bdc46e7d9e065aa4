#pragma once

#include <QString>

class QSize;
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

// Opens a dialog at `wanted`, but no taller than nine tenths of the screen it
// shows on, so its action bar stays in sight on a 768 px laptop screen.
void resize_within_screen(QWidget *dialog, const QSize &wanted);

}  // namespace tolvane
