#pragma once

#include "models/records.h"

#include <QMetaMethod>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// What a screen is. A screen is a plain QWidget built from Repositories by a
// ScreenFactory, so it may derive from any kit widget. Beyond that it offers
// only what it has:
// - methods by also inheriting the small interfaces below; windows find them
//   with dynamic_cast and call them with their real argument types;
// - signals by declaring them under the fixed names below; windows find them
//   in the screen's meta-object, since a signal cannot live in a non-QObject
//   interface.
// Windows connect and call exactly what a screen offers; nothing has a default.
namespace tolvane {

class Repositories;

// A new screen on the repositories; the caller takes ownership.
using ScreenFactory = std::function<QWidget *(Repositories &)>;

// Reload everything shown; called after every data change.
class Refreshable {
public:
    virtual ~Refreshable() = default;
    virtual void refresh_data() = 0;
};

// Fill the scan field with text and resolve it.
class Locatable {
public:
    virtual ~Locatable() = default;
    virtual void locate(const QString &text) = 0;
};

// Open that partner's profile.
class PartnerOpener {
public:
    virtual ~PartnerOpener() = default;
    virtual void open_partner(const Partner &partner) = 0;
};

// Open that work order's dialog.
class OrderOpener {
public:
    virtual ~OrderOpener() = default;
    virtual void open_order(const WorkOrder &order) = 0;
};

// Normalised signatures of the optional screen signals:
//   void navigate_requested(const QString &route_key);
//   void locate_requested(const QString &route_key, const QString &code);
//   void data_reset();
inline constexpr char NAVIGATE_REQUESTED_SIGNAL[] = "navigate_requested(QString)";
inline constexpr char LOCATE_REQUESTED_SIGNAL[] = "locate_requested(QString,QString)";
inline constexpr char DATA_RESET_SIGNAL[] = "data_reset()";

// The screen's signal of that signature; invalid when it has none.
QMetaMethod screen_signal(const QObject *screen, const char *signature);

}  // namespace tolvane
