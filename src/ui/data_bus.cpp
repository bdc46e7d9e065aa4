/*
 * Creates the bus on the first call; later calls return that same object.
 */
#include "ui/data_bus.h"

namespace tolvane {

DataBus &data_bus()
{
    static DataBus bus;
    return bus;
}

}  // namespace tolvane
