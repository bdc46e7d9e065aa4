#pragma once

#include <QObject>

namespace tolvane {

// Tells every open screen that stored data has changed. Emitted on the GUI
// thread after a successful write at the screen or dialog level, never by a
// repository; carries nothing, so every listener simply reloads.
class DataBus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// The one process-wide data-change bus.
DataBus &data_bus();

}  // namespace tolvane
