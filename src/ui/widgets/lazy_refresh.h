#pragma once

#include <QDate>
#include <QObject>
#include <functional>

class QWidget;

// Reloads a screen only when it is seen. Every data change reaches every built
// screen; a hidden one just marks itself stale and reloads on its next show,
// a visible one reloads at once.
//
//   class StockView : public QWidget, public Refreshable {
//   public:
//       void refresh_data() override { _refresh->request(); }
//   private:
//       void _reload();
//       LazyRefresh *_refresh = new LazyRefresh(this, [this] { _reload(); });
//   };
//
// A screen loads when built; shown again over unchanged data on the same day
// it keeps what it shows. One whose texts follow the date reloads on its first
// show of a new day. Screens that must reload on every show (the folder they
// list may change without a data change) pass ShowReload::Always. Failures of the reload are
// logged under ui.lazy_refresh and reach nobody: a screen that wants to show
// them guards inside its reload.
namespace tolvane {

class LazyRefresh : public QObject {
    Q_OBJECT

public:
    enum class ShowReload { WhenStale, Always };

    // Belongs to screen and watches its show events.
    LazyRefresh(QWidget *screen, std::function<void()> reload, ShowReload on_show = ShowReload::WhenStale);

    // Reloads now when the screen is visible, else on its next show. Call it
    // for every data change and every change of a setting the screen reads.
    void request();
    // Whether a reload waits for the next show.
    bool is_stale() const { return _stale; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _run();

    QWidget *_screen;
    std::function<void()> _reload;
    ShowReload _on_show;
    bool _stale = false;
    QDate _loaded_on = QDate::currentDate();  // the screen loads when built
};

}  // namespace tolvane
