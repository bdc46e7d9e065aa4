/*
 * Edits one partner, or adds a new one, and can also delete, deactivate or reactivate a stored
 * one. The constructor fills the form and settles which of those three the second button does,
 * from the reference count and the active flag. _save() and _retire() do their repository work
 * inside a guard and call accept() only when it went through. accept() is overridden to announce
 * the change on the data bus first, so both paths notify the other screens while cancelling stays
 * silent.
 */
#include "ui/partners/partner_dialog.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "services/text_rules.h"
#include "ui/kit/data_bus.h"
#include "ui/kit/form_limits.h"
#include "ui/kit/guard.h"
#include "ui/kit/spacing.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/forms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPartnerDialog, "ui.partner_dialog")

namespace tolvane {

namespace {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PartnerDialog)
};

constexpr int ROLE_BOX_GAP = 20;
constexpr int TAX_ID_LENGTH = 8;

QLineEdit *line_edit(const QString &placeholder = QString())
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    return edit;
}

}  // namespace

// An empty text passes because the number is optional. The length is counted in code points, not
// UTF-16 units, so a character stored as a surrogate pair counts once. Only length and digits are
// tested; no check digit is computed.
bool is_valid_tax_id(const QString &text)
{
    if (text.isEmpty())
        return true;
    const QList<uint> code_points = text.toUcs4();
    if (code_points.size() != TAX_ID_LENGTH)
        return false;
    for (const uint ch : code_points) {
        if (!QChar::isDigit(static_cast<char32_t>(ch)))
            return false;
    }
    return true;
}

PartnerDialog::PartnerDialog(Repositories &repositories, const std::optional<Partner> &partner, QWidget *parent)
    : QDialog(parent)
    , _repositories(repositories)
    , _partner(partner)
    , _contact([] {
        ContactFormOptions options;
        options.name_placeholder = Tr::tr("名稱（必填，不可重複）");
        return options;
    }())
{
    setModal(true);
    setMinimumWidth(FORM_DIALOG_MIN_WIDTH);
    // A partner passed without an id counts as new: its values are not filled in, the second
    // button is disabled, and saving adds it.
    const bool stored = _partner && _partner->id;
    setWindowTitle(
        stored ? fill_named(Tr::tr("往來對象 — {name}"), {{u"name", _partner->name}}) : Tr::tr("新增往來對象"));

    _code_edit = line_edit(Tr::tr("選填，如 ABC —— 供 SKU 樣板 {supplier_code} 用"));
    fit_placeholder(_code_edit);
    _tax_edit = line_edit(Tr::tr("統一編號（8 碼數字，可留空）"));
    _email_edit = line_edit();
    _address_edit = line_edit();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(DIALOG_MARGINS);
    root->setSpacing(SECTION_SPACING);

    _supplier_box = new QCheckBox(Tr::tr("供應商"));
    _customer_box = new QCheckBox(Tr::tr("客戶"));
    auto *roles = new QWidget;
    auto *roles_layout = new QHBoxLayout(roles);
    roles_layout->setContentsMargins(NO_MARGINS);
    roles_layout->setSpacing(ROLE_BOX_GAP);
    roles_layout->addWidget(_supplier_box);
    roles_layout->addWidget(_customer_box);
    roles_layout->addStretch(1);

    QFormLayout *form = _contact.build_form();
    // Extra rows go between phone and note, where the block puts its own.
    const auto plain_label = [](const QString &text) {
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    // Each insertion pushes the note row down by one. With four rows the count starts at 3, the
    // extra rows land at 3 to 6, and the note ends up at 7.
    int row = form->rowCount() - 1;  // the note row
    form->insertRow(row++, plain_label(Tr::tr("供應商代碼")), _code_edit);
    form->insertRow(row++, plain_label(Tr::tr("統一編號")), _tax_edit);
    form->insertRow(row++, plain_label(Tr::tr("Email")), _email_edit);
    form->insertRow(row++, plain_label(Tr::tr("地址")), _address_edit);
    // Inserted last, since a row put in at 0 moves every other row down and would make the index
    // counted above wrong.
    form->insertRow(0, required_label(Tr::tr("角色")), roles);
    root->addLayout(form);

    _status = new QLabel;
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setWordWrap(true);
    _status->setTextFormat(Qt::PlainText);
    root->addWidget(_status);

    _save_button = primary_button(Tr::tr("儲存"));
    _retire_button = secondary_button(Tr::tr("停用此往來對象"));
    auto *cancel_button = secondary_button(Tr::tr("取消"));
    ActionBarOptions bar;
    bar.left = {_save_button};
    bar.right = {_retire_button, cancel_button};
    bar.separator = true;
    root->addLayout(form_action_bar(bar));

    // Stays true for deleting, deactivating and the disabled button of a new partner; only
    // reactivating clears it.
    bool danger = true;
    if (stored) {
        _contact.populate(*_partner);
        _supplier_box->setChecked(_partner->is_supplier);
        _customer_box->setChecked(_partner->is_customer);
        _code_edit->setText(_partner->code.value_or(QString()));
        _tax_edit->setText(_partner->tax_id.value_or(QString()));
        _email_edit->setText(_partner->email.value_or(QString()));
        _address_edit->setText(_partner->address.value_or(QString()));
        // Decided once: a reference appearing later is caught by delete_ itself.
        if (_repositories.partner.reference_count(*_partner->id) == 0) {
            // Offered only while nothing refers to the partner. Once it has references, the choice
            // is between deactivating and reactivating, which leave the record in place.
            _retire_kind = Retire::remove;
            _retire_button->setText(Tr::tr("刪除此往來對象"));
        } else if (_partner->is_active) {
            // The button was created with the deactivate text, so this case has no text to change.
            _retire_kind = Retire::deactivate;
        } else {
            _retire_kind = Retire::reactivate;
            _retire_button->setText(Tr::tr("啟用此往來對象"));
            danger = false;
        }
    } else {
        _retire_button->setEnabled(false);
    }
    if (danger) {
        _retire_button->setObjectName(QStringLiteral("dangerButton"));
        // Style sheet rules that select by object name are not applied again when the name
        // changes, so the button has to be polished anew.
        repolish(_retire_button);
    }

    connect(_save_button, &QPushButton::clicked, this, [this] { _save(); });
    connect(_retire_button, &QPushButton::clicked, this, [this] { _retire(); });
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

// Every successful save or retire ends here. The signal goes out before the dialog closes, so
// directly connected listeners run while it is still open; the data must already be written by
// then.
void PartnerDialog::accept()
{
    Q_EMIT data_bus().changed();
    QDialog::accept();
}

// Collects the widgets into a record for _save(), which has already checked the name, the roles
// and the tax id. The id and the active flag have no field in the form, so they are carried over
// from the partner the dialog was opened with; saving an inactive partner therefore does not
// reactivate it.
Partner PartnerDialog::_build_partner(const QString &name) const
{
    Partner partner;
    if (_partner) {
        partner.id = _partner->id;
        partner.is_active = _partner->is_active;
    }
    partner.name = name;
    partner.is_supplier = _supplier_box->isChecked();
    partner.is_customer = _customer_box->isChecked();
    partner.code = optional_text(_code_edit);
    partner.tax_id = optional_text(_tax_edit);
    partner.contact = _contact.contact();
    partner.phone = _contact.phone();
    partner.email = optional_text(_email_edit);
    partner.address = optional_text(_address_edit);
    partner.note = _contact.note();
    return partner;
}

void PartnerDialog::_save()
{
    // Set as the last step of the guarded work, so any throw leaves it false and the dialog stays
    // open. accept() then runs outside the guard, which keeps errors from the broadcast from being
    // reported as a failed save.
    bool saved = false;
    guard(lcPartnerDialog(), QStringLiteral("saving the partner failed"),
        status_with(_status, Tr::tr("儲存失敗：{error}")), [&] {
            const QString name = _contact.name_edit->text().trimmed();
            if (name.isEmpty())
                throw ValidationError(Tr::tr("名稱不可空白"));
            if (!_supplier_box->isChecked() && !_customer_box->isChecked())
                throw ValidationError(Tr::tr("請至少勾選一種角色（供應商或客戶）"));
            // Checks the trimmed text, so a field holding only spaces counts as empty and passes.
            if (!is_valid_tax_id(_tax_edit->text().trimmed()))
                throw ValidationError(Tr::tr("統一編號需為 8 碼數字（或留空）"));
            const std::optional<Partner> same_name = _repositories.partner.get_by_name(name);
            // Finding the partner itself is no conflict: partner 7 saved under its old name finds
            // id 7 and passes, while a new partner with that name, or partner 8, is refused.
            if (same_name && (!_partner || same_name->id != _partner->id))
                throw ValidationError(fill_named(Tr::tr("名稱「{name}」已存在"), {{u"name", name}}));
            const Partner partner = _build_partner(name);
            // The id alone decides between changing the stored record and adding another.
            if (partner.id)
                _repositories.partner.update(partner);
            else
                _repositories.partner.add(partner);
            saved = true;
        });
    if (saved)
        accept();
}

// Carries out the action chosen in the constructor. Declining a confirmation returns at once and
// leaves the dialog open; a failure leaves done false, with the same result.
void PartnerDialog::_retire()
{
    if (!_partner || !_partner->id || _retire_kind == Retire::none)
        return;
    const qint64 id = *_partner->id;
    // Takes the stored name, not the text in the edit field, so the confirmation names the record
    // that will be changed. Unsaved edits in the form play no part here.
    const QString name = _partner->name;
    bool done = false;
    switch (_retire_kind) {
    case Retire::remove: {
        ConfirmOptions options;
        options.confirm_text = Tr::tr("刪除此往來對象");
        if (!confirm_destructive(this, Tr::tr("確認刪除"),
                fill_named(Tr::tr("確定要永久刪除往來對象「{name}」嗎？\n"
                                  "此對象尚無任何進貨 / 出貨 / 工單，也未被料件參照，刪除後無法復原。"),
                    {{u"name", name}}),
                options))
            return;
        guard(lcPartnerDialog(), QStringLiteral("deleting the partner failed"),
            status_with(_status, Tr::tr("刪除失敗：{error}")), [&] {
                _repositories.partner.delete_(id);
                done = true;
            });
        break;
    }
    case Retire::deactivate: {
        ConfirmOptions options;
        options.confirm_text = Tr::tr("停用此往來對象");
        if (!confirm_destructive(this, Tr::tr("確認停用"),
                fill_named(Tr::tr("確定要停用往來對象「{name}」嗎？\n"
                                  "停用後它不再出現在進貨 / 出貨 / 工單的下拉，但既有紀錄保留。"),
                    {{u"name", name}}),
                options))
            return;
        guard(lcPartnerDialog(), QStringLiteral("deactivating the partner failed"),
            status_with(_status, Tr::tr("停用失敗：{error}")), [&] {
                _repositories.partner.deactivate(id);
                done = true;
            });
        break;
    }
    // Runs without a confirmation, unlike the two cases above.
    case Retire::reactivate:
        guard(lcPartnerDialog(), QStringLiteral("reactivating the partner failed"),
            status_with(_status, Tr::tr("啟用失敗：{error}")), [&] {
                _repositories.partner.reactivate(id);
                done = true;
            });
        break;
    case Retire::none:
        break;
    }
    if (done)
        accept();
}

}  // namespace tolvane
