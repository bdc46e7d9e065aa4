#include "ui/kit/font_warmup.h"

#include <QFontDatabase>
#include <QStringList>

namespace tolvane {

// The font database guards itself with a lock: a widget that needs it first
// waits for the fill instead of doing it again.
FontWarmup::FontWarmup()
    : _thread([] { QFontDatabase::families(); })
{
}

FontWarmup::~FontWarmup()
{
    _thread.join();
}

}  // namespace tolvane
