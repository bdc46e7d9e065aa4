/*
 * Creates four line edits, lays them out as labelled form rows and reads them back as trimmed
 * text. The public edit pointers and _inputs name the same widgets: the former give access, the
 * latter tell at the end which are still to be deleted. A caller builds the form, places the
 * layout in a widget, fills the inputs and reads them; filling and reading also work before the
 * layout exists.
 */
#include "ui/widgets/contact_form.h"

#include "ui/widgets/forms.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tolvane {

namespace {
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(ContactForm)
};
}  // namespace

namespace {

QLabel *row_label(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ContactFormBlock::ContactFormBlock(ContactFormOptions options)
    : name_edit(new QLineEdit)
    , contact_edit(new QLineEdit)
    , phone_edit(new QLineEdit)
    , note_edit(new QLineEdit)
    , _options(std::move(options))
    , _inputs {name_edit, contact_edit, phone_edit, note_edit}
{
    name_edit->setPlaceholderText(_options.name_placeholder);
}

ContactFormBlock::~ContactFormBlock()
{
    // An input destroyed along with its form reads as null here, and one that has a parent is left
    // to that parent. Only inputs still without a parent are deleted.
    for (const QPointer<QLineEdit> &input : _inputs) {
        if (input && !input->parent())
            delete input.data();
    }
}

QFormLayout *ContactFormBlock::build_form()
{
    auto *form = new QFormLayout;
    configure_form(form);
    const QString name_label = _options.name_label.value_or(Tr::tr("名稱"));
    form->addRow(required_label(name_label), name_edit);
    form->addRow(row_label(Tr::tr("聯絡人")), contact_edit);
    form->addRow(row_label(Tr::tr("電話")), phone_edit);
    for (const auto &[label, widget] : _options.extra_rows)
        form->addRow(row_label(label), widget);
    form->addRow(row_label(Tr::tr("備註")), note_edit);
    return form;
}

QString ContactFormBlock::name() const
{
    return name_edit->text().trimmed();
}

std::optional<QString> ContactFormBlock::contact() const
{
    return optional_text(contact_edit);
}

std::optional<QString> ContactFormBlock::phone() const
{
    return optional_text(phone_edit);
}

std::optional<QString> ContactFormBlock::note() const
{
    return optional_text(note_edit);
}

void ContactFormBlock::set_values(const QString &name, const std::optional<QString> &contact,
    const std::optional<QString> &phone, const std::optional<QString> &note)
{
    // An absent value empties its input, so filling the form again leaves nothing of the previous
    // record.
    name_edit->setText(name);
    contact_edit->setText(contact.value_or(QString()));
    phone_edit->setText(phone.value_or(QString()));
    note_edit->setText(note.value_or(QString()));
}

}  // namespace tolvane
