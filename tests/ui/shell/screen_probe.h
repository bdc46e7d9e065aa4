#pragma once

#include "ui/shell/navigation.h"
#include "ui/shell/screen.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace tolvane::test {

// A screen that offers every optional member and records how it was used.
class ProbeScreen : public QWidget, public Refreshable, public Locatable, public SignalSource {
    Q_OBJECT

public:
    explicit ProbeScreen(QString key)
        : key(std::move(key))
    {
    }
    void refresh_data() override { ++refreshes; }
    void locate(const QString &text) override { located << text; }
    ScreenSignals *screen_signals() override { return requests; }

    QString key;
    int refreshes = 0;
    QStringList located;
    ScreenSignals *requests = new ScreenSignals(this);
};

// A screen that offers nothing beyond being a widget.
class BareScreen : public QWidget {
    Q_OBJECT
};

// Every screen a registry built, in build order.
struct BuiltScreens {
    std::vector<std::pair<QString, QPointer<QWidget>>> all;

    int count(const QString &key) const
    {
        int n = 0;
        for (const auto &[built_key, screen] : all)
            n += built_key == key ? 1 : 0;
        return n;
    }
    // The n-th screen built for key, as a probe; null when there is none.
    ProbeScreen *probe(const QString &key, int n = 0) const
    {
        for (const auto &[built_key, screen] : all) {
            if (built_key == key && n-- == 0)
                return qobject_cast<ProbeScreen *>(screen.data());
        }
        return nullptr;
    }
};

// The real registry with probe screens; the guide offers nothing, like the real one.
inline std::vector<NavEntry> probe_entries(BuiltScreens &built)
{
    std::vector<NavEntry> entries = nav_entries();
    for (NavEntry &entry : entries) {
        const QString key = entry.key;
        entry.view_factory = [&built, key](Repositories &, QWidget *) -> QWidget * {
            QWidget *screen = key == NAV_GUIDE ? static_cast<QWidget *>(new BareScreen) : new ProbeScreen(key);
            built.all.emplace_back(key, screen);
            return screen;
        };
    }
    return entries;
}

}  // namespace tolvane::test
