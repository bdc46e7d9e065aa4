/*
 * Builds a column of cards and answers their buttons. A version check and a feedback message each
 * go to a worker, which posts its outcome back to the GUI thread as a signal; the matching handler
 * then updates the buttons and the status line. A check that finds a newer version stores an
 * offer, and the update button later acts on that stored offer, so a check has to come before an
 * install. Buttons are disabled while their request is under way, and the handler for its result
 * must bring them back.
 */
#include "ui/settings/about_tab.h"

#include "config.h"
#include "services/backend_client.h"
#include "ui/kit/background.h"
#include "ui/kit/first_paint.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/shell/app_icon.h"
#include "ui/shell/i18n.h"
#include "ui/updates/changelog.h"
#include "ui/updates/update_install.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/forms.h"
#include "ui/widgets/sections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSysInfo>
#include <QVBoxLayout>
#include <algorithm>

Q_LOGGING_CATEGORY(lcAboutTab, "ui.about_tab")

namespace tolvane {

namespace {

// Gives the free functions and worker lambdas a translation context named plain "AboutTab", the
// one QT_TRANSLATE_NOOP uses in the table below. The widget's own tr() would look under its
// qualified name, tolvane::AboutTab, and miss those entries.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(AboutTab)
};

// One kind of feedback. The code is what the backend receives and does not change with the
// language; the label is only marked for translation here and is translated when the combo is
// filled.
struct FeedbackCategory {
    const char *code;
    const char *label;
};
const FeedbackCategory FEEDBACK_CATEGORIES[] = {
    {"bug", QT_TRANSLATE_NOOP("AboutTab", "問題回報")},
    {"suggestion", QT_TRANSLATE_NOOP("AboutTab", "功能建議")},
    {"other", QT_TRANSLATE_NOOP("AboutTab", "其他")},
};

// How a feedback request ended, as the worker hands it to the GUI thread. A BackendNetworkError
// counts as unreachable; any other exception, or an answer without a true "ok", counts as refused.
enum class FeedbackResult { sent, unreachable, refused };

QString version_text()
{
    return QStringLiteral("v") + QString(config::APP_VERSION);
}

// Plain text matters because some of these labels later show text from the server or from an
// error, which Qt could otherwise take for rich text. The label has no parent until a layout
// adopts it.
QLabel *named_label(const QString &text, const char *object_name)
{
    auto *label = new QLabel(text);
    label->setObjectName(QLatin1String(object_name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Equal stretches on both sides keep the widgets in the middle. A hidden widget takes no room, so
// the check button stands centred alone until the update button is shown beside it.
QHBoxLayout *centered_row(const QList<QWidget *> &widgets, int spacing = 12)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch(1);
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch(1);
    return row;
}

// Reads one string from a server answer without throwing. A missing key, a null, a number or an
// answer that is not an object all give nothing. An empty string is returned as it is, so callers
// that need content must test for it.
std::optional<QString> text_member(const nlohmann::json &answer, const char *key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// Stacks the cards with the shared status line below them. That label is created after the cards,
// which works because their click handlers read _status_label when they run, not when they are
// connected.
AboutTab::AboutTab(QWidget *parent)
    : QWidget(parent)
    , _settings(QStringLiteral("Tolvane"), QStringLiteral("Tolvane"))
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(TAB_MARGINS);
    root->setSpacing(SECTION_SPACING);
    root->addWidget(_build_brand_card());
    root->addWidget(_build_language_card());
    root->addWidget(_build_update_card());
    root->addWidget(_build_changelog_card());
    root->addWidget(_build_feedback_card());
    _status_label = named_label(QString(), "statusLabel");
    _status_label->setWordWrap(true);
    root->addWidget(_status_label);
    root->addStretch(1);

    // Qt does not support exceptions that leave a slot, so the three result handlers, like the
    // button handlers, run inside guard with the status line as the place for a failure.
    connect(this, &AboutTab::check_finished, this, [this](const std::optional<nlohmann::json> &answer) {
        guard(lcAboutTab(), QStringLiteral("處理檢查結果失敗"), _status_label, [&] { _on_check_finished(answer); });
    });
    connect(this, &AboutTab::update_done, this, [this](const QString &path, const QString &error) {
        guard(
            lcAboutTab(), QStringLiteral("處理更新下載結果失敗"), _status_label, [&] { _on_update_done(path, error); });
    });
    connect(this, &AboutTab::feedback_done, this, [this](bool sent, const QString &message) {
        guard(
            lcAboutTab(), QStringLiteral("處理回饋結果失敗"), _status_label, [&] { _on_feedback_done(sent, message); });
    });
}

QWidget *AboutTab::_build_brand_card()
{
    auto *card = new Card;
    auto *icon = new QLabel;
    icon->setPixmap(build_app_icon().pixmap(56, 56));
    icon->setFixedSize(56, 56);
    // QIcon::pixmap may return a picture smaller than the size asked for; scaling the contents
    // fills the 56 by 56 box in that case too.
    icon->setScaledContents(true);
    auto *name = named_label(Tr::tr("Tolvane 庫存管理系統"), "appName");
    auto *version = named_label(version_text(), "stepDesc");
    for (QLabel *label : {icon, name, version}) {
        label->setAlignment(Qt::AlignCenter);
        card->body()->addWidget(label, 0, Qt::AlignHCenter);
    }
    card->add_widget(hint_label(Tr::tr("為電子維修工作室與小型商家設計的單機庫存管理系統 —— "
                                       "掃碼進出貨、條碼標籤列印、維修工單、多倉庫存與經營分析。"),
        true));
    QPushButton *website = secondary_button(Tr::tr("前往官網"));
    connect(website, &QPushButton::clicked, this, [this] {
        guard(lcAboutTab(), QStringLiteral("開啟官網失敗"), _status_label, [] { open_download_page(website_url()); });
    });
    card->add_layout(centered_row({website}));
    return card;
}

QWidget *AboutTab::_build_language_card()
{
    auto *card = new Card(Tr::tr("顯示語言"));
    card->add_widget(hint_label(Tr::tr("切換介面語言，立即套用。"), true));
    _language_combo = pick_combo();
    _language_combo->setObjectName(QStringLiteral("languageCombo"));
    const QString current = current_language(_settings);
    int selected = 0;
    for (const auto &[code, name] : available_languages()) {
        // The count before addItem is the index the new item will get: if the current language is
        // the second one, count() is 1 here and the item lands at index 1. With no match, selected
        // stays 0 and the first language is shown.
        if (code == current)
            selected = _language_combo->count();
        _language_combo->addItem(name, code);
    }
    _language_combo->setCurrentIndex(selected);
    // An editable combo sizes to its edit, not its items: room for the longest name.
    int widest = 0;
    for (int i = 0; i < _language_combo->count(); ++i)
        widest = std::max(widest, _language_combo->fontMetrics().horizontalAdvance(_language_combo->itemText(i)));
    // 200 pixels is the floor; the combo grows past it once the longest name plus the two reserves
    // needs more.
    _language_combo->setMinimumWidth(std::max(200, widest + POPUP_H_PADDING + ARROW_CLIP_RESERVE));
    card->add_layout(centered_row({_language_combo}));
    // Connected after the items and the index are set, so filling the combo does not count as the
    // user choosing a language.
    connect(_language_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        guard(lcAboutTab(), QStringLiteral("切換語言失敗"), _status_label, [&] { _on_language_chosen(index); });
    });
    return card;
}

QWidget *AboutTab::_build_update_card()
{
    auto *card = new Card(Tr::tr("軟體更新"));
    card->add_widget(
        hint_label(Tr::tr("每次啟動時會自動檢查一次新版本，有新版會在視窗頂端顯示提示橫幅；"
                          "也可用下方按鈕立即手動檢查。更新不影響你的資料（資料庫與備份存放在使用者資料夾，"
                          "與程式本體分離）。")));
    _version_line = named_label(version_text(), "statusLabel");
    _version_line->setAlignment(Qt::AlignCenter);
    _version_line->setWordWrap(true);
    card->add_widget(_version_line);

    _check_button = secondary_button(Tr::tr("檢查更新"));
    _update_button = primary_button(Tr::tr("立即更新"));
    // Stays hidden until _on_check_finished has an offer for it to act on.
    _update_button->hide();
    card->add_layout(centered_row({_check_button, _update_button}));
    connect(_check_button, &QPushButton::clicked, this,
        [this] { guard(lcAboutTab(), QStringLiteral("檢查更新失敗"), _status_label, [this] { _start_check(); }); });
    connect(_update_button, &QPushButton::clicked, this,
        [this] { guard(lcAboutTab(), QStringLiteral("更新失敗"), _status_label, [this] { _run_update(); }); });

    _auto_install_box = new QCheckBox(Tr::tr("有新版本時自動下載並安裝（完成後自動重啟）"));
    // A setting that was never written counts as switched on. The state is set before toggled is
    // connected, so building the card does not write the default back.
    _auto_install_box->setChecked(_settings.value(AUTO_INSTALL_KEY, true).toBool());
    card->add_layout(centered_row({_auto_install_box}));
    connect(_auto_install_box, &QCheckBox::toggled, this, [this](bool checked) {
        _settings.setValue(AUTO_INSTALL_KEY, checked);
        // Writes the choice out at once instead of leaving it to QSettings' own delayed write.
        _settings.sync();
    });
    return card;
}

// Shows the release notes in a scroll area of limited height. The entries appear in the order
// CHANGELOG() gives them and the first one gets the "latest" pill, so the newest release has to
// come first in that list.
QWidget *AboutTab::_build_changelog_card()
{
    auto *card = new Card(Tr::tr("更新日誌"));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("changelogScroll"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(CHANGELOG_MAX_HEIGHT);

    // Laid out when first seen: its wrapped lines are a tenth of the settings screen's build.
    auto *list = new QWidget(scroll);
    // Being a child of the scroll area gives the list an owner even if the tab is never shown. It
    // is hidden because, until setWidget makes it the scrolled content, it would be a loose child
    // drawn over the area.
    list->hide();
    list->setObjectName(QStringLiteral("changelogList"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(NO_MARGINS);
    column->setSpacing(14);
    bool first = true;
    for (const ChangelogEntry &entry : CHANGELOG()) {
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("changelogEntry"));
        auto *body = new QVBoxLayout(frame);
        body->setContentsMargins(14, 12, 14, 12);
        body->setSpacing(8);
        auto *header = new QHBoxLayout;
        header->addWidget(named_label(QStringLiteral("v") + entry.version, "changelogVersion"));
        if (first)
            header->addWidget(status_pill(Tr::tr("最新"), QStringLiteral("accent")));
        header->addStretch(1);
        body->addLayout(header);
        for (const char *highlight : entry.highlights) {
            QLabel *line = named_label(QStringLiteral("・") + highlight_text(highlight), "stepDesc");
            line->setWordWrap(true);
            body->addWidget(line);
        }
        column->addWidget(frame);
        first = false;
    }
    on_first_show(scroll, [scroll, list] { scroll->setWidget(list); });
    card->add_widget(scroll);
    return card;
}

QWidget *AboutTab::_build_feedback_card()
{
    auto *card = new Card(Tr::tr("意見回饋"));
    card->add_widget(hint_label(Tr::tr("有問題或建議都歡迎告訴我們，會直接送到開發者後台。"
                                       "留下 Email 才方便回覆你；系統會一併附上目前版本與裝置資訊。")));
    _category_combo = pick_combo();
    _category_combo->setObjectName(QStringLiteral("feedbackCategory"));
    // The translated label is what the user sees and the code travels as item data, so
    // _send_feedback reads the same value in each language.
    for (const FeedbackCategory &category : FEEDBACK_CATEGORIES)
        _category_combo->addItem(Tr::tr(category.label), QString::fromLatin1(category.code));
    card->add_widget(_category_combo);
    _message_box = new QPlainTextEdit;
    _message_box->setFixedHeight(96);
    _message_box->setPlaceholderText(Tr::tr("想回報的問題或建議…（必填）"));
    card->add_widget(_message_box);
    _email_box = new QLineEdit;
    _email_box->setPlaceholderText(Tr::tr("Email（選填，想收到回覆再填）"));
    card->add_widget(_email_box);
    _feedback_button = primary_button(Tr::tr("送出回饋"));
    card->add_layout(centered_row({_feedback_button}));
    connect(_feedback_button, &QPushButton::clicked, this,
        [this] { guard(lcAboutTab(), QStringLiteral("送出回饋失敗"), _status_label, [this] { _send_feedback(); }); });
    return card;
}

void AboutTab::_on_language_chosen(int index)
{
    // When nothing is selected the index is -1 and the item data is empty; the check below then
    // makes no request.
    const QString code = _language_combo->itemData(index).toString();
    auto *application = QCoreApplication::instance();
    if (!code.isEmpty() && application)
        request_language(*application, _settings, code);
}

// Asks the backend for the current version on a worker. The button stays disabled until
// check_finished arrives, so the worker has to post an answer on each path, including the failing
// ones; nothing in the optional stands for "no answer".
void AboutTab::_start_check()
{
    _check_button->setEnabled(false);
    _version_line->setText(Tr::tr("v{version} — 檢查中…").replace(QStringLiteral("{version}"), config::APP_VERSION));
    // The tab can be destroyed while the worker is still waiting for the network. A QPointer turns
    // null then, where a captured this would dangle.
    const QPointer<AboutTab> self(this);
    start_worker(nullptr, [self] {
        std::optional<nlohmann::json> answer;
        try {
            answer = version_info();
        } catch (const BackendNetworkError &error) {
            qCInfo(lcAboutTab).noquote() << "手動檢查更新失敗" << error.message();
        } catch (...) {
            // Still answered, so the check button comes back.
            log_failure(lcAboutTab(), QStringLiteral("手動檢查更新發生非預期錯誤"), std::current_exception());
        }
        // The worker touches no widget. The answer is copied into the posted call, and the signal
        // is emitted on the GUI thread, where the handler may change the labels.
        post_to_gui(self, [self, answer] { Q_EMIT self->check_finished(answer); });
    });
}

// Turns the answer into one of three states: no connection, a newer version on offer, or up to
// date. A failed check leaves an offer from an earlier check in place.
void AboutTab::_on_check_finished(const std::optional<nlohmann::json> &answer)
{
    _check_button->setEnabled(true);
    if (!answer) {
        _version_line->setText(version_text());
        set_status(_status_label, Tr::tr("無法連線到更新伺服器，請檢查網路後再試。"), false);
        return;
    }
    const std::optional<QString> latest = text_member(*answer, "latest");
    if (latest && !latest->isEmpty() && is_newer(*latest, QString(config::APP_VERSION))) {
        UpdateInfo offer {*latest};
        const std::optional<QString> url = text_member(*answer, "download_url");
        // An empty address is dropped, so a download_url that is set always has content. The
        // button text here and the choice in _run_update both depend on that.
        if (url && !url->isEmpty())
            offer.download_url = url;
        offer.sha256 = text_member(*answer, "sha256");
        offer.changelog = text_member(*answer, "changelog");
        _offer = offer;
        // Without an installer address the button leads to the website instead, and its text
        // changes from "update now" to "go to download".
        _download_address = offer.download_url.value_or(website_url());
        _version_line->setText(Tr::tr("v{current} → 有新版 v{latest} 可用")
                                   .replace(QStringLiteral("{current}"), config::APP_VERSION)
                                   .replace(QStringLiteral("{latest}"), *latest));
        _update_button->setText(offer.download_url ? Tr::tr("立即更新") : Tr::tr("前往下載"));
        // An earlier download may have left the button disabled with its "downloading" text, so
        // text, state and visibility are all set again for the new offer.
        _update_button->setEnabled(true);
        _update_button->show();
        return;
    }
    // Drops the offer of an earlier check, so that _run_update cannot act on it any more.
    _offer.reset();
    _update_button->hide();
    _version_line->setText(Tr::tr("v{version}（已是最新）").replace(QStringLiteral("{version}"), config::APP_VERSION));
    set_status(_status_label, Tr::tr("已是最新版本。"), true);
}

// Acts on the stored offer. With an installer address it requests the download and leaves the rest
// to _on_update_done; without one it opens a web page, falling back to the website when no address
// has been stored.
void AboutTab::_run_update()
{
    if (!_offer || !_offer->download_url) {
        open_download_page(_download_address.isEmpty() ? website_url() : _download_address);
        return;
    }
    // Both buttons are locked: a second click would request the installer again, and a new check
    // could replace the offer during the download.
    _check_button->setEnabled(false);
    _update_button->setEnabled(false);
    _update_button->setText(Tr::tr("下載中…"));
    const QPointer<AboutTab> self(this);
    request_installer(*_offer, "about-update", this, [self](const DownloadOutcome &outcome) {
        // Must be set before the signal is emitted, because _on_update_done runs within the emit
        // and reads it to decide whether this tab starts the installer.
        self->_launcher = outcome.launcher;
        Q_EMIT self->update_done(outcome.path, outcome.error);
    });
}

// Makes both buttons usable again after a failed download or installer start. The offer is kept,
// so the retry button goes through _run_update with the same one. An empty error, as when a
// download ends with neither path nor error, is shown as "unknown error".
void AboutTab::_show_update_failure(const QString &error)
{
    _check_button->setEnabled(true);
    _update_button->setEnabled(true);
    _update_button->setText(Tr::tr("重試更新"));
    set_status(_status_label,
        Tr::tr("更新失敗：{error}").replace(QStringLiteral("{error}"), error.isEmpty() ? Tr::tr("未知錯誤") : error),
        false);
}

// Finishes an update. An error or an empty path means failure. Otherwise the installer is started
// if this tab launched the download, and the program quits once it runs.
void AboutTab::_on_update_done(const QString &path, const QString &error)
{
    if (!error.isEmpty() || path.isEmpty()) {
        _show_update_failure(error);
        return;
    }
    _version_line->setText(Tr::tr("下載完成，正在啟動安裝程式…"));
    InstallerLaunch launch = InstallerLaunch::kept;
    if (_launcher) {
        try {
            launch = start_installer(path);
        } catch (...) {
            log_failure(lcAboutTab(), QStringLiteral("無法啟動安裝程式"), std::current_exception());
            // The download itself succeeded here, but the user gets the same retry state as after
            // a failed one.
            _show_update_failure(user_message(std::current_exception()));
            return;
        }
        if (launch == InstallerLaunch::started) {
            quit_for_installer();
            return;
        }
    } else {
#ifdef Q_OS_WIN
        // The caller that started the download runs the installer.
        return;
#endif
    }
    // Reached when start_installer reports anything other than started, or, outside Windows, when
    // another caller launched the download. The user gets the path to install by hand.
    _version_line->setText(
        Tr::tr("已下載並驗證更新檔：{path}（此平台請手動安裝）").replace(QStringLiteral("{path}"), path));
    _check_button->setEnabled(true);
    _update_button->hide();
}

// Checks the form on the GUI thread, then sends it from a worker that gets copies of the fields,
// so later typing does not change what is sent. A message of spaces only counts as empty.
void AboutTab::_send_feedback()
{
    const QString message = _message_box->toPlainText().trimmed();
    if (message.isEmpty()) {
        set_status(_status_label, Tr::tr("請先填寫回饋內容。"), false);
        return;
    }
    const QString data = _category_combo->currentData().toString();
    const QString category = data.isEmpty() ? QStringLiteral("other") : data;
    const QString email = _email_box->text().trimmed();
    _feedback_button->setEnabled(false);
    _feedback_button->setText(Tr::tr("送出中…"));
    const QPointer<AboutTab> self(this);
    start_worker("feedback", [self, category, message, email] {
        FeedbackResult result = FeedbackResult::refused;
        try {
            // The version and the trimmed host name go along with the message, as the hint on the
            // card tells the user.
            const nlohmann::json answer = feedback(
                category, message, email, QString(config::APP_VERSION), QSysInfo::machineHostName().trimmed());
            const auto ok = answer.find("ok");
            // The order of the tests matters: the iterator may be read only after it is known not
            // to be the end, and get<bool> would throw on another type. An "ok" of 1 or "true"
            // therefore counts as refused, not as an error.
            result = ok != answer.end() && ok->is_boolean() && ok->get<bool>() ? FeedbackResult::sent
                                                                               : FeedbackResult::refused;
        } catch (const BackendNetworkError &error) {
            qCInfo(lcAboutTab).noquote() << "回饋送出失敗" << error.message();
            result = FeedbackResult::unreachable;
        } catch (...) {
            log_failure(lcAboutTab(), QStringLiteral("回饋送出發生非預期錯誤"), std::current_exception());
            result = FeedbackResult::refused;
        }
        // Only the enum crosses threads; the texts are translated on the GUI thread.
        post_to_gui(self, [self, result] {
            switch (result) {
            case FeedbackResult::sent:
                Q_EMIT self->feedback_done(true, Tr::tr("已送出，謝謝你的回饋！"));
                break;
            case FeedbackResult::unreachable:
                Q_EMIT self->feedback_done(false, Tr::tr("無法連線，請檢查網路後再試。"));
                break;
            case FeedbackResult::refused:
                Q_EMIT self->feedback_done(false, Tr::tr("送出失敗，請稍後再試。"));
                break;
            }
        });
    });
}

void AboutTab::_on_feedback_done(bool sent, const QString &message)
{
    _feedback_button->setEnabled(true);
    _feedback_button->setText(Tr::tr("送出回饋"));
    // The fields are cleared only after success, so a failed message is still there to send again.
    if (sent) {
        _message_box->clear();
        _email_box->clear();
    }
    set_status(_status_label, message, sent);
}

}  // namespace tolvane
