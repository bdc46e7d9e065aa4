#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The photo inbox on screen: a thumbnail grid (pick or manage mode), the
// picker dialog that hands ticked paths to its caller, and small helpers.
namespace tolvane {

inline constexpr int INBOX_COLUMNS = 4;
inline constexpr qint64 URGENT_SECONDS = 7'200;

// "剩 3 小時", "剩 12 分鐘" or "即將清除".
QString format_retention(qint64 seconds_left);
// "warning" at or below URGENT_SECONDS, else "neutral".
QString retention_tone(qint64 seconds_left);
// "手機上傳 · 07/03 09:05" in local time.
QString staged_label(qint64 uploaded_at);
// "收件匣有 {count} 張待指派的照片".
QString inbox_count_caption(int count);
// Frameless, resizing, named "inboxScroll".
QScrollArea *inbox_scroll_area(QWidget *grid);
// The file's modification time, or now when it cannot be read.
qint64 photo_mtime(const QString &path);

class PhotoInboxGrid : public QWidget {
    Q_OBJECT

public:
    explicit PhotoInboxGrid(QWidget *parent = nullptr, bool checkable = false);

    void refresh();
    int count() const { return _count; }
    // Ticked paths, newest first; always empty in manage mode.
    QStringList checked_paths() const;
    QStringList paths() const { return _paths; }
    QWidget *tile(int index) const { return _tiles.value(index); }
    QCheckBox *tick(int index) const { return _ticks.value(index); }
    QGridLayout *grid_layout() const { return _grid; }

Q_SIGNALS:
    void changed();
    void selection_changed();

private:
    QWidget *_build_tile(const QString &path, qint64 uploaded_at, qint64 expires_at, qint64 now);
    void _rotate(const QString &path);
    void _delete(const QString &path);

    bool _checkable;
    QGridLayout *_grid;
    QStringList _paths;
    QList<QWidget *> _tiles;
    QList<QCheckBox *> _ticks;
    int _count = 0;
};

class PhotoInboxPicker : public QDialog {
    Q_OBJECT

public:
    explicit PhotoInboxPicker(QWidget *parent = nullptr);

    QStringList selected() const { return _selected; }
    PhotoInboxGrid *grid() const { return _grid; }
    QPushButton *assign_button() const { return _assign; }
    QPushButton *phone_button() const { return _phone; }
    QLabel *count_label() const { return _count; }
    QLabel *empty_label() const { return _empty; }
    QScrollArea *scroll_area() const { return _scroll; }

private:
    void _update_empty_state();
    void _update_selection();

    QStringList _selected;
    QLabel *_hint;
    QLabel *_count;
    QPushButton *_phone;
    QLabel *_empty;
    PhotoInboxGrid *_grid;
    QScrollArea *_scroll;
    QPushButton *_assign;
};

// Runs the picker modally: the ticked paths when assigned, else empty.
QStringList pick_from_inbox(QWidget *parent);

}  // namespace tolvane
