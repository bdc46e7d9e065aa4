/*
 * Lays a label over the parent's window, sizes and places it, then lets it hold and fade without
 * blocking the caller. A single-shot timer starts the opacity animation, whose end deletes the
 * label. Effect, animation and timer are children of the label, so closing the window early takes
 * them along.
 */
#include "ui/widgets/toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <algorithm>

namespace tolvane {

void show_toast(QWidget *parent, const QString &message, const QString &tone)
{
    if (!parent)
        return;
    QWidget *window = parent->window();
    // A child of the window, not of the parent, so it sits above the whole page.
    auto *toast = new QLabel(window);
    toast->setObjectName(QStringLiteral("toast"));
    toast->setProperty("tone", tone);
    toast->setTextFormat(Qt::PlainText);
    toast->setText(message);
    toast->setAlignment(Qt::AlignCenter);
    toast->setTextInteractionFlags(Qt::NoTextInteraction);
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Applies the style for the name and tone now, as its font and padding decide the sizes
    // measured below.
    toast->ensurePolished();

    const int available = std::max(window->width() - 2 * TOAST_EDGE_MARGIN, TOAST_MIN_WIDTH);
    toast->adjustSize();
    if (toast->width() > available) {
        toast->setWordWrap(true);
        toast->setMaximumWidth(available);
        toast->resize(available, toast->heightForWidth(available));
    }

    // Floor division, as the window may be narrower than the toast.
    const int spare = window->width() - toast->width();
    // An odd negative spare rounds down: -5 gives -(6 / 2) = -3, where plain division gives -2.
    const int x = spare >= 0 ? spare / 2 : -((-spare + 1) / 2);
    const int y = window->height() - toast->height() - TOAST_EDGE_MARGIN;
    toast->move(std::max(x, TOAST_EDGE_MARGIN), std::max(y, TOAST_EDGE_MARGIN));
    toast->show();
    toast->raise();

    auto *effect = new QGraphicsOpacityEffect(toast);
    effect->setOpacity(1.0);
    toast->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", toast);
    fade->setDuration(TOAST_FADE_MS);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, toast, &QObject::deleteLater);

    auto *hold = new QTimer(toast);
    hold->setSingleShot(true);
    // The hold lasts 2800 - 320 = 2480 ms, so hold and fade together fill TOAST_DURATION_MS.
    hold->setInterval(TOAST_DURATION_MS - TOAST_FADE_MS);
    QObject::connect(hold, &QTimer::timeout, fade, [fade] { fade->start(); });
    hold->start();
}

}  // namespace tolvane
