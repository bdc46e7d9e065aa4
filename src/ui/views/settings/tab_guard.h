/*
 * Runs a callable and turns a thrown std::exception into a log warning; guard_status also shows
 * its text in a label.
 */
#pragma once

#include "models/errors.h"
#include "ui/widgets/forms.h"

#include <QLabel>
#include <QLoggingCategory>

namespace tolvane {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

// Temporary: replaced by the kit's guard once it lands.
template <class Fn> void guard_status(QLabel *status, Fn &&fn)
{
    try {
        fn();
    } catch (const std::exception &error) {
        qCWarning(lcSettings).noquote() << error.what();
        set_status(status, QString::fromUtf8(error.what()), false);
    }
}

template <class Fn> void guard_log(Fn &&fn)
{
    try {
        fn();
    } catch (const std::exception &error) {
        qCWarning(lcSettings).noquote() << error.what();
    }
}

}  // namespace tolvane
