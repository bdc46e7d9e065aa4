#pragma once

#include <QGuiApplication>

namespace tolvane {

// The wait cursor for as long as it lives: the feedback of work that holds
// the GUI thread (a restore, a reload over the whole ledger), however it ends.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

}  // namespace tolvane
