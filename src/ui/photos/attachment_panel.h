#pragma once

#include "models/records.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The photos of one owner (a work order or an item): one row per stored
// photo, and three ways in (a file, the phone inbox, a phone right now).
namespace tolvane {

class Repositories;

// One photo owner; everything that differs between owners.
struct AttachmentTarget {
    QString kind;  // pairing kind for the phone dialog
    qint64 target_id = 0;
    std::function<QList<Attachment>()> list_attachments;
    // Stores a photo file for the owner; the path relative to the photo folder.
    std::function<QString(const QString &source_path)> save_file;
    std::function<Attachment(const QString &relative_path)> add_row;
};

AttachmentTarget work_order_target(Repositories &repos, qint64 work_order_id);
AttachmentTarget item_target(Repositories &repos, qint64 item_id);

class AttachmentPanel : public QWidget {
    Q_OBJECT

public:
    using StatusCallback = std::function<void(const QString &message, bool ok)>;

    AttachmentPanel(Repositories &repos, AttachmentTarget target, const QString &add_label, StatusCallback on_status,
        QWidget *parent = nullptr);

    // Rebuilds the rows from the database and the inbox caption.
    void reload();
    // Stores the file, then inserts its row; neither rebuilds nor broadcasts.
    // A stored copy whose row could not be inserted is deleted. Throws.
    void add_file(const QString &source);

    QPushButton *add_tile() const { return _add_tile; }
    QPushButton *inbox_pick_button() const { return _inbox_pick; }
    QPushButton *phone_upload_button() const { return _phone_upload; }
    QLabel *caption_label() const { return _caption; }
    QWidget *rows() const { return _rows; }
    QList<QWidget *> row_widgets() const { return _row_widgets; }

    // The actions behind the buttons, callable directly (tests, owners).
    void add_from_file(const QString &path);
    void add_from_inbox(const QStringList &paths);
    void rotate(const Attachment &attachment);
    void remove(const Attachment &attachment);
    void take_with_phone();

private:
    void _finish(const QString &message);
    QWidget *_build_row(const Attachment &attachment);

    Repositories &_repos;
    AttachmentTarget _target;
    StatusCallback _on_status;
    QPushButton *_add_tile;
    QPushButton *_inbox_pick;
    QPushButton *_phone_upload;
    QLabel *_caption;
    QWidget *_rows;
    QVBoxLayout *_rows_layout;
    QList<QWidget *> _row_widgets;
};

}  // namespace tolvane
