#pragma once

#include <QObject>

namespace tolvane {

// Tells every open screen that stored data has changed. Emitted on the GUI
// thread after a successful write at the screen or dialog level, never by a
// repository; carries nothing, so every listener simply reloads.
class DataBus : public QObject {
    Q_OBJECT

public:
    explicit DataBus(QObject *parent = nullptr);

    // Changes announced so far. Counted by the bus's own first connection, so
    // every listener already sees the new value.
    quint64 generation() const { return _generation; }

Q_SIGNALS:
    void changed();

private:
    quint64 _generation = 0;
};

// The one process-wide data-change bus.
DataBus &data_bus();

}  // namespace tolvane
