/*
 * Lets the user pick two partners, shows how many references would move, and folds the first into
 * the second after a confirmation. The constructor fills both combos from one read of the
 * partners, and from then on each change of selection runs _update_preview(), which alone switches
 * the merge button on or off. A click runs _merge(), which reads the selection again, asks, and
 * calls the repository. Control reaches accept() from there only when that call succeeded, so an
 * accepted dialog means a finished merge.
 */
#include "ui/partners/partner_merge_dialog.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/text_rules.h"
#include "ui/help/help_content.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/labels.h"
#include "ui/kit/spacing.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/forms.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPartnerMergeDialog, "ui.partner_merge_dialog")

namespace tolvane {

namespace {

// Free functions have no tr() of their own; this supplies one whose translation context is
// PartnerMergeDialog, so renaming the context would detach the existing translations.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PartnerMergeDialog)
};

// The hint label's own markup around text that may quote partner names.
QString centred_hint_markup(const QString &plain)
{
    // Partner names may hold characters such as an ampersand, which escaping keeps as text. Both
    // values go in through one arg() call, which replaces the markers in a single pass, so a name
    // containing "%1" is left as it is.
    return QStringLiteral("<p align=\"center\" style=\"margin:0; line-height:%1;\">%2</p>")
        .arg(HELP_LINE_HEIGHT, plain.toHtmlEscaped());
}

}  // namespace

PartnerMergeDialog::PartnerMergeDialog(Repositories &repositories, QWidget *parent)
    : QDialog(parent)
    , _repositories(repositories)
{
    setModal(true);
    setMinimumWidth(FORM_DIALOG_MIN_WIDTH);
    setWindowTitle(Tr::tr("合併重複往來對象"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);

    root->addWidget(
        hint_label(Tr::tr("把「來源」往來對象的所有進貨 / 出貨 / 工單紀錄與料件預設供應商改指到「保留」的那筆，"
                          "合併雙方角色後刪除來源。歷史紀錄不會消失，只是改記在保留的對象名下。此操作無法復原。")));

    _source = pick_combo();
    _target = pick_combo();
    auto *form = new QFormLayout;
    configure_form(form);
    form->addRow(required_label(Tr::tr("來源（將被刪除）")), _source);
    form->addRow(required_label(Tr::tr("保留")), _target);
    root->addLayout(form);

    _preview = hint_label(QString(), true);
    _preview->setObjectName(QStringLiteral("mergePreview"));
    root->addWidget(_preview);

    _status = new QLabel;
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    // Error text from a failed merge lands here and must be shown literally, not read as markup.
    _status->setTextFormat(Qt::PlainText);
    root->addWidget(_status);

    _merge_button = primary_button(Tr::tr("合併"));
    auto *cancel_button = secondary_button(Tr::tr("取消"));
    ActionBarOptions bar;
    bar.left = {_merge_button};
    bar.right = {cancel_button};
    bar.separator = true;
    root->addLayout(form_action_bar(bar));

    // Both combos get the same label and id for a partner, so equal ids later mean that one
    // partner was picked twice. Rows read from the repository must carry an id, since it is
    // dereferenced here.
    for (const Partner &partner : _repositories.partner.list_all(std::nullopt, true)) {
        const QString label = partner.is_active ? partner.name
                                                : fill_named(Tr::tr("{name}（{status}）"),
                                                    {{u"name", partner.name}, {u"status", active_status_label(false)}});
        _source->addItem(label, QVariant::fromValue(*partner.id));
        _target->addItem(label, QVariant::fromValue(*partner.id));
    }
    // With two or more partners the dialog opens on a valid pair, entries 0 and 1. With a single
    // one both combos show it, and the preview says they must differ; with none, both stay at -1.
    _source->setCurrentIndex(_source->count() > 0 ? 0 : -1);
    _target->setCurrentIndex(_target->count() >= 2 ? 1 : (_target->count() > 0 ? 0 : -1));

    // Connected after the combos are filled, so that filling them does not run a count query; the
    // call at the end of the constructor draws the first preview.
    connect(_source, &QComboBox::currentIndexChanged, this, [this] { _update_preview(); });
    connect(_target, &QComboBox::currentIndexChanged, this, [this] { _update_preview(); });
    connect(_merge_button, &QPushButton::clicked, this, [this] { _merge(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    _update_preview();
}

void PartnerMergeDialog::accept()
{
    // Sent before closing, so directly connected listeners have run by the time exec() returns.
    Q_EMIT data_bus().changed();
    QDialog::accept();
}

// Sorts the selection into three cases: a side is missing, both sides are the same partner, or
// there is a real pair. Only the last can enable the button, and only if the references could be
// counted, because can_merge starts as false and then takes the result of guard().
void PartnerMergeDialog::_update_preview()
{
    const std::optional<qint64> source = selected_id(_source);
    const std::optional<qint64> target = selected_id(_target);
    bool can_merge = false;
    if (!source || !target) {
        _preview_text = Tr::tr("尚無足夠的往來對象可合併。");
    } else if (*source == *target) {
        _preview_text = Tr::tr("來源與保留不可為同一筆。");
    } else {
        // A failed count shows in the preview itself; the merge stays off.
        const StatusTarget in_preview([this](const QString &message, bool) { _preview_text = message; });
        can_merge = guard(
            lcPartnerMergeDialog(), QStringLiteral("counting the partner's references failed"), in_preview, [&] {
                // Only the source is counted, since its references are the ones that move.
                const qint64 count = _repositories.partner.reference_count(*source);
                _preview_text = fill_named(Tr::tr("將把「{source}」的 {count} 筆參照（進貨 / 出貨 / 工單 + "
                                                  "料件預設供應商）改指到「{target}」，並刪除來源。"),
                    {{u"source", _source->currentText()}, {u"count", QString::number(count)},
                        {u"target", _target->currentText()}});
            });
    }
    _preview->setText(centred_hint_markup(_preview_text));
    _merge_button->setEnabled(can_merge);
}

void PartnerMergeDialog::_merge()
{
    const std::optional<qint64> source = selected_id(_source);
    const std::optional<qint64> target = selected_id(_target);
    // Repeats the preview's conditions, so the repository is not asked to merge a partner into
    // itself whatever state the button is in.
    if (!source || !target || *source == *target)
        return;
    ConfirmOptions options;
    options.confirm_text = Tr::tr("合併並刪除來源");
    if (!confirm_destructive(this, Tr::tr("確認合併"),
            fill_named(Tr::tr("確定要把「{source}」合併到「{target}」嗎？\n來源往來對象將被刪除，且無法復原。"),
                {{u"source", _source->currentText()}, {u"target", _target->currentText()}}),
            options))
        return;
    // On failure the reason goes to the status label and the dialog stays open with its selection,
    // so the user can try again or pick another pair.
    if (!guard(lcPartnerMergeDialog(), QStringLiteral("merging partners failed"),
            status_with(_status, Tr::tr("合併失敗：{error}")), [&] { _repositories.partner.merge(*source, *target); }))
        return;
    accept();
}

}  // namespace tolvane
