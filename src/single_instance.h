#pragma once

#include <QString>

namespace tolvane {

// Takes the lock file config::lock_path() (or path) for the rest of the
// process. False when another running instance holds it or it cannot be
// taken; a lock left by a process that no longer runs is taken over.
bool acquire_single_instance_lock();
bool acquire_single_instance_lock(const QString &path);

}  // namespace tolvane
