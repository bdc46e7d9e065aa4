/*
 * Turns a caught exception into a log entry and, given a target, a status message. guard and
 * guard_log pass the exception here from their catch blocks; report logs it, then has user_message
 * pick the text and StatusTarget::fail deliver it.
 */
#include "ui/kit/guard.h"

#include "logging_setup.h"
#include "models/errors.h"
#include "services/text_rules.h"
#include "ui/widgets/forms.h"

#include <QCoreApplication>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Guard)
};
}  // namespace

StatusTarget::StatusTarget(QLabel *label)
    : _label(label)
{
}

void StatusTarget::fail(const QString &message) const
{
    // A report function wins over the label; with neither set, the message is dropped.
    if (_report)
        _report(message, false);
    else if (_label)
        set_status(_label, message, false);
}

StatusTarget status_with(QLabel *label, const QString &pattern)
{
    // Keeps the bare label pointer, so the label must outlive the target.
    return StatusTarget([label, pattern](const QString &message, bool ok) {
        set_status(label, fill_named(pattern, {{u"error", message}}), ok);
    });
}

QString user_message(const std::exception_ptr &failure)
{
    QString text;
    try {
        // Needs a non-null failure; the guards pass current_exception() from inside a catch.
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        text = error.message();
    } catch (const std::exception &error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
    }
    // An empty failure would clear the status line instead of showing it.
    return text.isEmpty() ? Tr::tr("未知錯誤") : text;
}

namespace guard_detail {

void report(const QLoggingCategory &category, const QString &what, const StatusTarget *status,
    const std::exception_ptr &failure)
{
    // Logged before the display is tried, so a failing display cannot lose it.
    log_failure(category, what, failure);
    if (!status)
        return;
    // The report itself must not throw out of a slot either.
    try {
        status->fail(user_message(failure));
    } catch (const std::exception &error) {
        log_exception(category, QStringLiteral("無法顯示錯誤訊息"), error);
    } catch (...) {
        qCCritical(category).noquote() << QStringLiteral("無法顯示錯誤訊息");
    }
}

}  // namespace guard_detail

}  // namespace tolvane
