/*
 * Holds back a line edit's changes: each one restarts a single-shot timer, and the timeout sends
 * the text on.
 */
#include "ui/widgets/search_bar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>

namespace tolvane {

SearchBar::SearchBar(const QString &placeholder, int debounce_ms, QWidget *parent)
    : QWidget(parent)
    , _edit(new QLineEdit(this))
    , _timer(new QTimer(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_edit);
    _edit->setPlaceholderText(placeholder);
    _edit->setClearButtonEnabled(true);

    _timer->setSingleShot(true);
    _timer->setInterval(debounce_ms);
    // Every change, the clear button included, restarts the wait.
    connect(_edit, &QLineEdit::textChanged, _timer, qOverload<>(&QTimer::start));
    // The text is read when the timer fires: with a 200 ms wait, edits at 0, 100 and 250 ms give
    // one signal at 450 ms.
    connect(_timer, &QTimer::timeout, this, [this] { Q_EMIT text_changed(_edit->text()); });
}

QString SearchBar::text() const
{
    return _edit->text();
}

}  // namespace tolvane
