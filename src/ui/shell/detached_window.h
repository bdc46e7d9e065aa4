#pragma once

#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>

#include <functional>

namespace tolvane {

class Refreshable;

inline constexpr int DETACHED_WIDTH = 960;
inline constexpr int DETACHED_HEIGHT = 700;

// A second, independent instance of a screen in a top-level window of its
// own. It keeps its screen current through data_bus and, as a fallback for a
// change that bypassed the bus, on every activation.
class DetachedWindow : public QMainWindow {
    Q_OBJECT

public:
    // build makes the screen as a child of the window, styled as it is made;
    // title is the screen's translated label.
    DetachedWindow(const std::function<QWidget *(QWidget *parent)> &build, const QString &title);
    ~DetachedWindow() override;

    QWidget *view() const { return _view; }

Q_SIGNALS:
    void closed(tolvane::DetachedWindow *window);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void _refresh();
    void _disconnect_bus();

    QPointer<QWidget> _view;
    Refreshable *_refreshable = nullptr;  // the view itself; null when it offers no refresh_data
    QMetaObject::Connection _bus_connection;
    bool _refresh_waiting = false;  // for a running restore to end
};

}  // namespace tolvane
