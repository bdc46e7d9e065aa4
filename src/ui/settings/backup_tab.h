#pragma once

#include "db/full_backup.h"

#include "ui/kit/async.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSettings;

namespace tolvane {

class BackupCandidate;
class Repositories;

// The modal questions of the backup tab; replaceable so tests can answer
// them. An empty path means cancelled. The defaults are Qt's file dialogs.
struct BackupTabDialogs {
    std::function<QString(QWidget *parent, const QString &title, const QString &default_path, const QString &filter)>
        save_path {};
    std::function<QString(QWidget *parent, const QString &title, const QString &filter)> open_path {};
    std::function<QString(QWidget *parent, const QString &title, const QString &start)> folder {};
};
// Installs `dialogs` (an empty member keeps the default) and returns the previous set.
BackupTabDialogs set_backup_tab_dialogs(BackupTabDialogs dialogs);

// The settings tab that protects or replaces the shop's data by hand:
// database backup and restore, the full archive and its restore, the backup
// folders, and clearing all data. Backups, checks and restores run on a
// worker behind a modal progress dialog, so every window stays blocked (yet
// painting) until they are done and nothing else can touch the database
// meanwhile; while a restore replaces the data, the work that waits for one
// (restore_gate.h) waits. An action returns once its work has started.
class BackupTab : public QWidget {
    Q_OBJECT

public:
    BackupTab(Repositories &repositories, QSettings &settings, QWidget *parent = nullptr);

    void backup_now();
    void restore_backup();
    void export_full_backup();
    void restore_full();
    void clear_all_data();
    void choose_local_folder();
    void reset_local_folder();
    void choose_external_folder();
    void clear_external_folder();

    QLabel *status_label() const { return _status; }
    QLabel *local_value() const { return _local_value; }
    QLabel *external_value() const { return _external_value; }
    QPushButton *local_reset_button() const { return _local_reset; }
    QPushButton *external_clear_button() const { return _external_clear; }

Q_SIGNALS:
    // The live database was replaced or cleared; every screen must reload.
    void data_reset();

private:
    void refresh_folders();
    // The two preferences the archive carries, in its order.
    FullBackupSettings gather_settings() const;
    // Stores what the archive brought; returns the names of those it could
    // not use. A missing or empty one leaves the current setting.
    QStringList apply_settings(const FullBackupSettings &archived);
    // Runs one action under the wait cursor; a failure shows `failure` with
    // the error's text in the status line.
    void run_action(const QString &failure, const std::function<void()> &action);
    // What a worker's failure shows: `failure` with the error's text.
    AsyncFailure failure_shown_as(const QString &failure);
    // The confirmed restores, on a worker through the live connection.
    void replace_database(const std::shared_ptr<BackupCandidate> &candidate);
    void replace_everything(const std::shared_ptr<FullBackupCandidate> &candidate);

    Repositories &_repositories;
    QSettings &_settings;
    QLabel *_local_value;
    QLabel *_external_value;
    QPushButton *_local_reset;
    QPushButton *_external_clear;
    QLabel *_status;
};

}  // namespace tolvane
