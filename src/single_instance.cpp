#include "single_instance.h"

#include "config.h"

#include <QLockFile>
#include <QLoggingCategory>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcSingleInstance, "single_instance")

namespace tolvane {

namespace {

constexpr int LOCK_WAIT_MS = 100;

// Locks taken by this process; destroyed (and so released) only at exit.
std::vector<std::unique_ptr<QLockFile>> &held_locks()
{
    static std::vector<std::unique_ptr<QLockFile>> locks;
    return locks;
}

}  // namespace

bool acquire_single_instance_lock()
{
    return acquire_single_instance_lock(config::lock_path());
}

bool acquire_single_instance_lock(const QString &path)
{
    auto &locks = held_locks();
    for (const auto &held : locks) {
        if (held->fileName() == path)
            return true;
    }

    auto lock = std::make_unique<QLockFile>(path);
    bool locked = lock->tryLock(LOCK_WAIT_MS);
    if (!locked && lock->error() == QLockFile::LockFailedError) {
        // Qt removes the file only when no running process holds it, so this
        // clears what a crashed instance left behind and nothing else.
        if (lock->removeStaleLockFile())
            qCInfo(lcSingleInstance).noquote() << QStringLiteral("已移除殘留的鎖定檔 %1").arg(path);
        locked = lock->tryLock(LOCK_WAIT_MS);
    }
    if (!locked) {
        if (lock->error() == QLockFile::LockFailedError)
            qCInfo(lcSingleInstance).noquote() << QStringLiteral("另一個執行中的程式持有鎖定檔 %1").arg(path);
        else
            qCWarning(lcSingleInstance).noquote()
                << QStringLiteral("無法取得鎖定檔 %1（錯誤 %2）").arg(path).arg(int(lock->error()));
        return false;
    }
    locks.push_back(std::move(lock));
    return true;
}

}  // namespace tolvane
