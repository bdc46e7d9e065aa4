#pragma once

#include <QPointer>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

class QFormLayout;
class QLineEdit;
class QWidget;

namespace tolvane {

struct ContactFormOptions {
    QString name_placeholder {};
    std::optional<QString> name_label {};  // default "名稱"
    // (label, widget) rows between phone and note; the caller owns and fills them.
    std::vector<std::pair<QString, QWidget *>> extra_rows {};
};

// The four contact inputs shared by partner forms. Not a widget: the inputs
// belong to whatever layout the caller places build_form() in.
class ContactFormBlock {
public:
    explicit ContactFormBlock(ContactFormOptions options = {});
    ~ContactFormBlock();
    ContactFormBlock(const ContactFormBlock &) = delete;
    ContactFormBlock &operator=(const ContactFormBlock &) = delete;

    // Name (required mark), contact, phone, the extra rows, note.
    QFormLayout *build_form();

    // Any record with name and optional contact, phone and note (Partner).
    template <typename Record> void populate(const Record &record)
    {
        set_values(record.name, record.contact, record.phone, record.note);
    }

    // Trimmed; may be empty (the caller's validation refuses it).
    QString name() const;
    // Trimmed, or absent when blank, so the database stores NULL.
    std::optional<QString> contact() const;
    std::optional<QString> phone() const;
    std::optional<QString> note() const;

    QLineEdit *const name_edit;
    QLineEdit *const contact_edit;
    QLineEdit *const phone_edit;
    QLineEdit *const note_edit;

private:
    void set_values(const QString &name, const std::optional<QString> &contact, const std::optional<QString> &phone,
        const std::optional<QString> &note);

    ContactFormOptions _options;
    // Inputs never placed in a layout are deleted with the block.
    std::vector<QPointer<QLineEdit>> _inputs;
};

}  // namespace tolvane
