#pragma once

#include "ui/widgets/forms.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <optional>

class QComboBox;

// Small pieces the stock entry screens share.
namespace tolvane {

class Repositories;

Q_DECLARE_LOGGING_CATEGORY(lcEntryScreens)

// A trimmed text as an optional column value: empty means null.
std::optional<QString> text_or_null(const QString &text);

// Keeps the typed operator, or takes the most recently remembered one when the
// field is empty, refills the remembered operators (newest first) and puts
// that text back.
void refill_operator_combo(QComboBox *combo, Repositories &repos);

// Runs a slot's body; a failure is shown in the status line, since Qt carries
// no exception through the event loop.
template <typename Body> void guard_slot(QLabel *status, Body &&body)
{
    try {
        body();
    } catch (const std::exception &error) {
        set_status(status, QString::fromUtf8(error.what()), false);
    } catch (...) {
        qCWarning(lcEntryScreens) << "screen action failed";
    }
}

}  // namespace tolvane
