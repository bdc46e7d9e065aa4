/*
 * Lays out a single row in which the message fills the left and added buttons follow on the right.
 */
#include "ui/widgets/banner.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>

namespace tolvane {

AccentBanner::AccentBanner(const QString &object_name, const QString &text_object_name, QWidget *parent)
    : QFrame(parent)
    , message_label(new QLabel(this))
    , _row(new QHBoxLayout(this))
{
    setObjectName(object_name);
    message_label->setObjectName(text_object_name);
    message_label->setWordWrap(true);
    // Messages can carry text from elsewhere, such as update notes, so markup is shown literally.
    message_label->setTextFormat(Qt::PlainText);
    _row->setContentsMargins(16, 8, 16, 8);
    _row->setSpacing(12);
    // Stretch 1 gives the label the spare width; buttons are added without stretch.
    _row->addWidget(message_label, 1);
}

void AccentBanner::set_message(const QString &text)
{
    message_label->setText(text);
}

void AccentBanner::add_action(QAbstractButton *button)
{
    _row->addWidget(button);
}

}  // namespace tolvane
