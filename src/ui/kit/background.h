#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// Short-lived worker threads of the network work, and the way their results
// come back. A worker never touches a widget, the database or the settings;
// it hands a function to post_to_gui, which runs it on the GUI thread only
// while its target object still exists.
//
//   start_worker("update-check", [target = QPointer<QObject>(this)] {
//       auto info = available_update();
//       post_to_gui(target, [target, info] { ... });
//   });
namespace tolvane {

// Runs work on a detached thread whose OS name is `name` (null: unnamed). Nothing ever waits
// for it: at quit the transfers it runs are aborted instead. Call on the GUI
// thread.
void start_worker(const char *name, std::function<void()> work);

// Queues fn to the GUI thread; dropped when target has gone by then or the
// application is shutting down. Safe from any thread.
namespace background_detail {
void post(std::function<void()> fn);
}
template <class T> void post_to_gui(const QPointer<T> &target, std::function<void()> fn)
{
    // The QPointer is copied, never rebuilt from a raw pointer off the GUI thread.
    background_detail::post([target, fn = std::move(fn)] {
        if (target)
            fn();
    });
}

// Aborts every transfer and stops delivering results; the shell calls it
// when the event loop ends.
void shut_down_workers();

}  // namespace tolvane
