/*
 * Defers work to a widget's first paint or first show through small event-filter objects that are
 * children of the widget. Each takes its filter off at the first matching event, lets the event
 * continue to the widget and deletes itself later, so callers keep no handle.
 */
#include "ui/kit/first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tolvane {

namespace {

class FirstPaintHook final : public QObject {
public:
    FirstPaintHook(QWidget *window, std::function<void()> work)
        : QObject(window)
        , _work(std::move(work))
    {
        window->installEventFilter(this);
    }

    // Covers a window destroyed before it painted or before the timer fired; after a normal run it
    // does nothing.
    ~FirstPaintHook() override { run(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            // After the paint has reached the screen, not inside it.
            QTimer::singleShot(0, this, [this] {
                run();
                deleteLater();
            });
        }
        return false;
    }

private:
    void run()
    {
        if (!_work)
            return;
        const std::function<void()> work = std::move(_work);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly to
        // make the destructor's run() a no-op.
        _work = nullptr;
        work();
    }

    std::function<void()> _work;
};

class FirstShowHook final : public QObject {
public:
    FirstShowHook(QWidget *widget, std::function<void()> work)
        : QObject(widget)
        , _work(std::move(work))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            deleteLater();
            // Moved to a local so the callable outlives this hook if work destroys the widget.
            const std::function<void()> work = std::move(_work);
            work();
        }
        return false;
    }

private:
    std::function<void()> _work;
};

}  // namespace

void on_first_show(QWidget *widget, std::function<void()> work)
{
    new FirstShowHook(widget, std::move(work));
}

void after_first_paint(QWidget *window, std::function<void()> work)
{
    new FirstPaintHook(window, std::move(work));
}

}  // namespace tolvane
