/*
 * Asks a modal yes/no question before a destructive action, and sizes dialogs to their screen. The
 * question box is built afresh for each call, blocks in exec() and is judged by which button was
 * clicked, not by a result code.
 */
#include "ui/widgets/dialogs.h"

#include "ui/widgets/forms.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Dialogs)
};
}  // namespace

bool confirm_destructive(QWidget *parent, const QString &title, const QString &message, const ConfirmOptions &options)
{
    // Translated now, so the language in effect is used.
    const QString confirm_text = options.confirm_text.isEmpty() ? Tr::tr("確定") : options.confirm_text;
    const QString cancel_text = options.cancel_text.isEmpty() ? Tr::tr("取消") : options.cancel_text;

    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);  // messages quote user data (names, paths)
    box.setText(message);

    QPushButton *confirm = box.addButton(confirm_text, QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("dangerButton"));
    // Never the default, even with focus: a scanner's Enter must not confirm.
    confirm->setAutoDefault(false);
    // The object name was set after the button was made, so style rules keyed to it need a fresh
    // polish.
    repolish(confirm);
    QPushButton *cancel = box.addButton(cancel_text, QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    cancel->setFocus();

    box.exec();
    return box.clickedButton() == confirm;
}

void resize_within_screen(QWidget *dialog, const QSize &wanted)
{
    QSize size = wanted;
    const QWidget *anchor = dialog->parentWidget() ? dialog->parentWidget() : dialog;
    if (const QScreen *screen = anchor->screen())
        size.setHeight(std::min(size.height(), screen->availableGeometry().height() * 9 / 10));
    // The minimum size wins over the cap: with 700 px available the cap is 630, yet a dialog whose
    // minimum height is 650 opens at 650.
    dialog->resize(size.expandedTo(dialog->minimumSize()));
}

}  // namespace tolvane
