#pragma once

#include "ui/shell/nav_keys.h"
#include "ui/shell/screen.h"

#include <QString>
#include <vector>

namespace tolvane {

// One sidebar entry.
struct NavEntry {
    QString key;  // route key (ui/nav_keys.h)
    const char *label;  // source text under the context "Nav"; shown through nav_label
    QString icon;  // "mdi6.<name>"
    QString group;  // group key; empty for an ungrouped entry
    ScreenFactory view_factory;  // builds one screen instance
    QString help_key;  // help text key; empty for none
};

// The 15 entries in sidebar order. Built before any translator is installed,
// so labels are translated only when shown.
const std::vector<NavEntry> &nav_entries();

// The translated label of an entry, at the moment of the call.
QString nav_label(const NavEntry &entry);

// The translated label of a group key; the key itself for an unknown one.
QString group_label(const QString &key);

}  // namespace tolvane
