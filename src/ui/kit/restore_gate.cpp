/*
 * Holds work back while at least one RestoreScope is alive. Scopes share a plain counter, and the
 * destructor that brings it to zero takes the queue and runs it, skipping entries whose context
 * has been destroyed.
 */
#include "ui/kit/restore_gate.h"

#include <QPointer>
#include <utility>
#include <vector>

namespace tolvane {

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> fn;
};

int g_scopes = 0;
std::vector<Waiting> g_waiting;

}  // namespace

RestoreScope::RestoreScope()
{
    ++g_scopes;
}

RestoreScope::~RestoreScope()
{
    if (--g_scopes > 0)
        return;
    // What runs may queue more (or start another restore): take the list first.
    std::vector<Waiting> due = std::exchange(g_waiting, {});
    for (Waiting &waiting : due) {
        // A callback may have started another restore that is still running; the rest then waits
        // for that one to end.
        if (g_scopes > 0) {
            g_waiting.push_back(std::move(waiting));
            continue;
        }
        if (waiting.context)
            waiting.fn();
    }
}

bool restore_running()
{
    return g_scopes > 0;
}

void after_restore(QObject *context, std::function<void()> fn)
{
    if (g_scopes == 0) {
        fn();
        return;
    }
    g_waiting.push_back({QPointer<QObject>(context), std::move(fn)});
}

}  // namespace tolvane
