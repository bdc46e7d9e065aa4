#pragma once

#include <thread>

namespace tolvane {

// Fills the font database (fontconfig's configuration and the list of
// installed families, about 10 ms) on a thread of its own, so the start-up
// goes on meanwhile and the first window's text finds it ready. Start it
// right after the QGuiApplication; it is joined on destruction, before the
// application goes.
class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup &) = delete;
    FontWarmup &operator=(const FontWarmup &) = delete;

private:
    std::thread _thread;
};

}  // namespace tolvane
