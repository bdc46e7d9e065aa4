#pragma once

#include "services/upload_page.h"
#include "services/upload_server.h"

#include <QDialog>
#include <QLatin1StringView>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;

// Phone photos on the desktop side: where each pairing kind stores a photo and
// which row it gets, the inbox folder of photos without an owner yet, and the
// modal pairing dialog that runs the upload server while it is open.
namespace tolvane {

class Repositories;

inline constexpr QLatin1StringView KIND_PENDING {"pending_purchase"};
inline constexpr qint64 STAGING_TTL_SECONDS = 86'400;
inline constexpr QLatin1StringView PREFERRED_HOST_KEY {"upload/preferred_host"};
inline constexpr int QR_PX = 260;

// Where a pairing kind's photos go. `save` runs on a request thread and never
// touches the database; `add_row` runs on the GUI thread (empty: no row).
struct KindHandler {
    std::function<QString(qint64 target_id, const QByteArray &bytes)> save;
    std::function<void(Repositories &repos, qint64 target_id, const QString &path)> add_row;
};

// Throws RuntimeError naming the kind and the known ones for an unknown kind.
const KindHandler &handler_for(const QString &kind);

// One photo of the inbox, known from its file alone.
struct StagedPhoto {
    QString path;
    qint64 uploaded_at = 0;  // modification time, seconds since the epoch
    qint64 expires_at = 0;
};

// data_dir()/phone-upload; its "picked" subfolder holds claimed photos.
QString staging_dir();
// The bytes unchanged under a random name; the absolute path. Any thread.
QString save_pending_photo(const QByteArray &raw);
// Deletes regular files older than now - max_age, "picked" included; links are
// never followed and folders stay. Returns how many went.
int purge_staging(qint64 max_age_seconds = STAGING_TTL_SECONDS, std::optional<qint64> now = std::nullopt);
// The inbox's top level, newest first to the millisecond, then by name.
QList<StagedPhoto> list_staged();
// A missing file is no error.
void delete_staged(const QString &path);
// Moves the file into "picked" (replacing), modification time kept; the old
// path when it cannot be moved.
QString claim_staged(const QString &path);

// The phone page's texts, translated under PhotoUploadPage.
PageText page_text();

class PhotoUploadDialog : public QDialog {
    Q_OBJECT

public:
    // Where the candidates and the default route come from; tests inject them.
    using AddressSource = std::function<QStringList()>;

    explicit PhotoUploadDialog(const QString &kind, qint64 target_id = 0, Repositories *repos = nullptr,
        QWidget *parent = nullptr, const QString &host = QStringLiteral("0.0.0.0"), AddressSource candidates = {});
    ~PhotoUploadDialog() override;

    int received_count() const { return _received; }
    QString token() const { return _token; }
    QString upload_address() const;
    quint16 port() const;
    QComboBox *address_combo() const { return _addresses; }
    QLabel *status_label() const { return _status; }
    QLabel *qr_label() const { return _qr; }

    void done(int result) override;

Q_SIGNALS:
    // Once per recorded photo, on the GUI thread: the path relative to the
    // photo store for owner kinds, the inbox file's path for the pending kind.
    void photo_saved(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend struct PhotoUploadHandOff;
    void _start(const QString &host);
    void _fill_addresses(const QStringList &candidates);
    void _redraw();
    void _record(const QString &kind, qint64 target_id, const QString &path);
    void _stop();

    QString _kind;
    qint64 _target_id;
    Repositories *_repos;
    int _received = 0;
    std::unique_ptr<PhotoUploadServer> _server;
    QString _token;
    QStringList _candidates;
    AddressSource _candidate_source;

    QLabel *_qr;
    QLabel *_address;
    QWidget *_address_row;
    QComboBox *_addresses;
    QLabel *_count;
    QLabel *_status;
};

// Runs the dialog modally over parent and returns it (still a child of parent)
// once closed, so the caller can read received_count().
PhotoUploadDialog *open_photo_upload(QWidget *parent, const QString &kind, qint64 target_id = 0,
    Repositories *repos = nullptr, std::function<void(const QString &)> on_photo = {});

}  // namespace tolvane
