#pragma once

#include <functional>

class QWidget;

namespace tolvane {

// Runs `work` once on the GUI thread, on the turn of the event loop after
// `window` first painted, so it stays off the path to the first picture. A
// window destroyed before it ever painted runs it then, so the work always
// happens. `work` must not throw.
void after_first_paint(QWidget *window, std::function<void()> work);

// Runs `work` once, inside the first show of `widget` (its children shown
// already), for content that costs a polish and a layout and need not exist
// before it is seen. A widget never shown never runs it. `work` must not throw.
void on_first_show(QWidget *widget, std::function<void()> work);

}  // namespace tolvane
