#pragma once

#include "ui/shell/screen.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

// The shop-wide way in for phone photos: a pairing bound to no record (the
// photos land in the inbox) and the inbox itself in manage mode.
namespace tolvane {

class LazyRefresh;
class PhotoInboxGrid;
class Repositories;

inline constexpr int GRID_MIN_HEIGHT = 260;

class PhotoInboxView : public QWidget, public Refreshable {
    Q_OBJECT

public:
    explicit PhotoInboxView(Repositories &repos, QWidget *parent = nullptr);

    // Purges the inbox, then rereads it; while hidden, on the next show
    // (which rereads it anyway).
    void refresh_data() override;
    void open_pairing();

    PhotoInboxGrid *grid() const { return _grid; }
    QLabel *count_label() const { return _count; }
    QLabel *empty_label() const { return _empty; }
    QLabel *status_label() const { return _status; }
    QScrollArea *scroll_area() const { return _scroll; }
    QPushButton *pair_button() const { return _pair; }

private:
    void _reload();
    void _update_count();

    Repositories &_repos;
    PhotoInboxGrid *_grid;
    QScrollArea *_scroll;
    QLabel *_count;
    QLabel *_empty;
    QLabel *_status;
    QPushButton *_pair;
    LazyRefresh *_refresh;
};

}  // namespace tolvane
