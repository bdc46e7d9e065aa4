/*
 * Creates the shared change bus on first use and counts its announcements.
 */
#include "ui/kit/data_bus.h"

namespace tolvane {

DataBus::DataBus(QObject *parent)
    : QObject(parent)
{
    connect(this, &DataBus::changed, this, [this] { ++_generation; });
}

DataBus &data_bus()
{
    static DataBus bus;
    return bus;
}

}  // namespace tolvane
