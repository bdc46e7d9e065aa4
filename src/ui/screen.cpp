/*
 * Finds a screen's signal by its normalised signature, giving an invalid method for a null screen
 * or unknown signature.
 */
#include "ui/screen.h"

#include <QMetaObject>
#include <QObject>

namespace tolvane {

QMetaMethod screen_signal(const QObject *screen, const char *signature)
{
    if (!screen)
        return QMetaMethod();
    const QMetaObject *meta = screen->metaObject();
    const int index = meta->indexOfSignal(signature);
    return index < 0 ? QMetaMethod() : meta->method(index);
}

}  // namespace tolvane
