#pragma once

#include "services/update_check.h"

#include <QSettings>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tolvane {

inline constexpr int CHANGELOG_MAX_HEIGHT = 340;

// The last settings tab: what the program is and which version runs, the
// language choice, the manual update check and install, the automatic-install
// switch, the release notes and the feedback form. Network work runs on
// workers; their results come back through the three signals.
class AboutTab : public QWidget {
    Q_OBJECT

public:
    // Builds the tab; reads nothing from the network.
    explicit AboutTab(QWidget *parent = nullptr);

    // Called by the settings screen on every data change; nothing to reload.
    void refresh_status() { }

    QComboBox *language_combo() const { return _language_combo; }
    QLabel *version_line() const { return _version_line; }
    QPushButton *check_button() const { return _check_button; }
    QPushButton *update_button() const { return _update_button; }
    QCheckBox *auto_install_box() const { return _auto_install_box; }
    QComboBox *category_combo() const { return _category_combo; }
    QPlainTextEdit *message_box() const { return _message_box; }
    QLineEdit *email_box() const { return _email_box; }
    QPushButton *feedback_button() const { return _feedback_button; }
    QLabel *status_label() const { return _status_label; }
    const std::optional<UpdateInfo> &offer() const { return _offer; }

Q_SIGNALS:
    // On the GUI thread: the version answer (none when unreachable), the
    // download's result, the feedback's result and the text shown for it.
    void check_finished(const std::optional<nlohmann::json> &answer);
    void update_done(const QString &path, const QString &error);
    void feedback_done(bool sent, const QString &message);

private:
    QWidget *_build_brand_card();
    QWidget *_build_language_card();
    QWidget *_build_update_card();
    QWidget *_build_changelog_card();
    QWidget *_build_feedback_card();

    void _on_language_chosen(int index);
    void _start_check();
    void _on_check_finished(const std::optional<nlohmann::json> &answer);
    void _run_update();
    void _on_update_done(const QString &path, const QString &error);
    void _send_feedback();
    void _on_feedback_done(bool sent, const QString &message);
    void _show_update_failure(const QString &error);

    QSettings _settings;
    std::optional<UpdateInfo> _offer;
    QString _download_address;  // opened when the offer has no installer
    bool _launcher = false;  // this tab started the download it awaits

    QComboBox *_language_combo = nullptr;
    QLabel *_version_line = nullptr;
    QPushButton *_check_button = nullptr;
    QPushButton *_update_button = nullptr;
    QCheckBox *_auto_install_box = nullptr;
    QComboBox *_category_combo = nullptr;
    QPlainTextEdit *_message_box = nullptr;
    QLineEdit *_email_box = nullptr;
    QPushButton *_feedback_button = nullptr;
    QLabel *_status_label = nullptr;
};

}  // namespace tolvane
