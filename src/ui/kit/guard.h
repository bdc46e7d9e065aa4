#pragma once

#include "logging_setup.h"

#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QLabel;

// One boundary for slots and callbacks: Qt carries no exception through the
// event loop, so whatever a slot runs goes through guard() or guard_log().
//
//   connect(save, &QPushButton::clicked, this, [this] {
//       guard(lcStockView(), QStringLiteral("儲存失敗"), _status_label, [this] { _save(); });
//   });
//   guard_log(lcPurchase(), QStringLiteral("到貨照片歸檔失敗"), [&] { file_photos(); });
//
// Both log every exception once under the caller's category, with `what`
// (a log text, not translated) and the exception's description. guard() also
// reports the user message to the status target as a failure; guard_log() is
// for the places that stay silent to the user. Both return whether fn ran
// through without throwing.
namespace tolvane {

// Where a failure is shown: a status label (through set_status) or a
// screen's own status method with set_status's arguments.
class StatusTarget {
public:
    using Report = std::function<void(const QString &message, bool ok)>;

    StatusTarget(QLabel *label);
    template <class F>
    requires std::is_invocable_v<F, const QString &, bool> StatusTarget(F report)
        : _report(std::move(report))
    {
    }

    void fail(const QString &message) const;

private:
    QLabel *_label = nullptr;
    Report _report;
};

// A status label that shows each failure inside pattern's {error}, as
// "儲存失敗：{error}".
StatusTarget status_with(QLabel *label, const QString &pattern);

// The text a user sees for an exception: the translated message the project's
// errors carry, else the exception's own text, else a generic one.
QString user_message(const std::exception_ptr &failure);

namespace guard_detail {
void report(const QLoggingCategory &category, const QString &what, const StatusTarget *status,
    const std::exception_ptr &failure);
}

template <class Fn>
bool guard(const QLoggingCategory &category, const QString &what, const StatusTarget &status, Fn &&fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        guard_detail::report(category, what, &status, std::current_exception());
        return false;
    }
}

template <class Fn> bool guard_log(const QLoggingCategory &category, const QString &what, Fn &&fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        guard_detail::report(category, what, nullptr, std::current_exception());
        return false;
    }
}

}  // namespace tolvane
