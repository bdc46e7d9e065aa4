#pragma once

#include "models/records.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

// What a screen is. A screen is a plain QWidget built from Repositories by a
// ScreenFactory, so it may derive from any kit widget. Beyond that it offers
// only what it has, by also inheriting the small interfaces below; windows
// find them with dynamic_cast and call or connect them by type. Nothing has a
// default, and a screen that offers none of them gets nothing called.
//
// Signals live on a ScreenSignals object the screen owns, since a signal
// cannot live in a non-QObject interface:
//
//   class DashboardView : public QWidget, public Refreshable, public SignalSource {
//   public:
//       ScreenSignals *screen_signals() override { return _signals; }
//   private:
//       ScreenSignals *_signals = new ScreenSignals(this);
//   };
//   ...
//   Q_EMIT _signals->navigate_requested(NAV_HISTORY);
namespace tolvane {

class Repositories;

// A new screen on the repositories, a child of parent when one is given (its
// widgets then take their style as they are made); the caller takes ownership.
using ScreenFactory = std::function<QWidget *(Repositories &, QWidget *parent)>;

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

// The requests a screen may send to the window that hosts it. Windows connect
// all three; a screen emits only those it needs.
class ScreenSignals : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Show the screen of that route.
    void navigate_requested(const QString &route_key);
    // Show the screen of that route, then locate(code) on it.
    void locate_requested(const QString &route_key, const QString &code);
    // Every screen of every window reloads (after a restore or a clear).
    void data_reset();
};

// Offers signals; the object belongs to the screen and lives as long as it.
class SignalSource {
public:
    virtual ~SignalSource() = default;
    virtual ScreenSignals *screen_signals() = 0;
};

}  // namespace tolvane
