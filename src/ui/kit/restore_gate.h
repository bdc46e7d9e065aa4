#pragma once

#include <QObject>
#include <functional>

namespace tolvane {

// While a restore replaces the live database (on a worker, through the GUI
// thread's connection), work that would touch or copy it waits: photo rows
// from the phone, refreshes of detached windows, backup cycles. A
// RestoreScope marks the restore; when the last one ends, what waited runs
// in the order it came. GUI thread only.
class RestoreScope {
public:
    RestoreScope();
    ~RestoreScope();
    RestoreScope(const RestoreScope &) = delete;
    RestoreScope &operator=(const RestoreScope &) = delete;
};

// Whether a restore is replacing the database now.
bool restore_running();

// Runs fn at once when no restore runs, else once it has ended; only while
// context lives.
void after_restore(QObject *context, std::function<void()> fn);

}  // namespace tolvane
