#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace tolvane::bench {

// A data folder and settings store of the bench's own for as long as it
// lives, so nothing of the user's is read or touched. Made before the
// application object.
class PrivateData {
public:
    PrivateData()
    {
        qputenv("LOCALAPPDATA", _dir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, _dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _dir.path());
    }

private:
    QTemporaryDir _dir;
};

}  // namespace tolvane::bench
