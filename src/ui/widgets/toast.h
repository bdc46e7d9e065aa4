#pragma once

#include <QString>

class QWidget;

namespace tolvane {

inline constexpr int TOAST_DURATION_MS = 2800;  // from the call until it is gone
inline constexpr int TOAST_FADE_MS = 320;  // the last part of it, fading out
inline constexpr int TOAST_EDGE_MARGIN = 28;
inline constexpr int TOAST_MIN_WIDTH = 120;

// A toast at the bottom centre of the parent's window that fades out by
// itself; returns at once. Tones: success, danger, warning, accent, neutral.
// The message is shown as plain text.
void show_toast(QWidget *parent, const QString &message, const QString &tone = QStringLiteral("success"));

}  // namespace tolvane
