#pragma once

#include "db/repository/repo_fixture.h"

#include <QLabel>
#include <QWidget>
#include <memory>

namespace tolvane::test {

// A screen under test in a window of its own, over a fresh database, with the
// outcome of its last set_status call readable: a failure stays in the status
// line, a success is the newest toast on the window.
class ScreenTest : public RepoTest {
protected:
    void TearDown() override
    {
        _window.reset();
        RepoTest::TearDown();
    }

    // Takes ownership of the screen; it is shown so focus and visibility work.
    template <typename Screen> Screen *place(Screen *screen)
    {
        _window = std::make_unique<QWidget>();
        _window->resize(1200, 900);
        screen->setParent(_window.get());
        screen->resize(1200, 900);
        _window->show();
        return screen;
    }

    // "error: <status line>" while the status line holds a failure, else
    // "ok: <newest toast>" ("ok: " when nothing was announced).
    QString outcome() const
    {
        const auto *status = _window->findChild<QLabel *>(QStringLiteral("statusLabel"));
        if (status && !status->text().isEmpty())
            return QStringLiteral("error: ") + status->text();
        const auto toasts = _window->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
        const QString text = toasts.isEmpty() ? QString() : toasts.last()->text();
        for (QLabel *toast : toasts)
            delete toast;
        return QStringLiteral("ok: ") + text;
    }

    qint64 add_item(const QString &sku, const QString &name, int reorder_point = 0, bool active = true)
    {
        Item record = item(sku, name);
        record.reorder_point = reorder_point;
        record.is_active = active;
        return *repos().item.add(record).id;
    }

    qint64 warehouse(const QString &name) { return *repos().warehouse.get_or_create(name).id; }
    qint64 default_warehouse() { return repos().warehouse.default_id(); }

    std::unique_ptr<QWidget> _window;
};

}  // namespace tolvane::test
