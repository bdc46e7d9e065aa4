/*
 * Checks the partner contact form block from the outside: the rows it builds, the values it reads
 * back and how it fills itself from a record. The first test inspects the layout through
 * row_label_text, once with a custom label, placeholder and extra row, and once with defaults. The
 * other two leave the layout unbuilt and work on the public edit fields, writing to the widgets
 * and reading through the accessors, or the reverse after populate.
 */
#include "ui/widgets/contact_form.h"

#include "models/records.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

QString row_label_text(QFormLayout *form, int row)
{
    // The row must exist and have a label item, because the result of itemAt is used unchecked. A
    // label cell holding some other widget gives an empty string.
    auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
    return label ? label->text() : QString();
}

TEST(ContactFormBlock, RowsInOrderWithTheExtraRowsBeforeTheNote)
{
    QWidget host;
    auto *tax_id = new QLineEdit;
    ContactFormBlock block({.name_placeholder = QStringLiteral("公司或個人名稱"),
        .name_label = QStringLiteral("供應商名稱"),
        .extra_rows = {{QStringLiteral("統一編號"), tax_id}}});
    QFormLayout *form = block.build_form();
    // setLayout makes host the parent of the widgets in the form, tax_id included, so they are
    // freed with host.
    host.setLayout(form);

    EXPECT_EQ(form->verticalSpacing(), 12);
    // Four fixed rows plus one extra make five. The assertion is fatal because the lookups below
    // need rows 0 to 4.
    ASSERT_EQ(form->rowCount(), 5);
    EXPECT_EQ(row_label_text(form, 0), QStringLiteral("供應商名稱 <span style='color:#ef4444;'>＊</span>"));
    EXPECT_EQ(row_label_text(form, 1), QStringLiteral("聯絡人"));
    EXPECT_EQ(row_label_text(form, 2), QStringLiteral("電話"));
    EXPECT_EQ(row_label_text(form, 3), QStringLiteral("統一編號"));
    EXPECT_EQ(row_label_text(form, 4), QStringLiteral("備註"));
    EXPECT_EQ(form->itemAt(0, QFormLayout::FieldRole)->widget(), block.name_edit);
    EXPECT_EQ(form->itemAt(3, QFormLayout::FieldRole)->widget(), tax_id);
    EXPECT_EQ(form->itemAt(4, QFormLayout::FieldRole)->widget(), block.note_edit);
    EXPECT_EQ(block.name_edit->placeholderText(), QStringLiteral("公司或個人名稱"));

    ContactFormBlock plain;
    QWidget plain_host;
    QFormLayout *plain_form = plain.build_form();
    plain_host.setLayout(plain_form);
    EXPECT_EQ(plain_form->rowCount(), 4);
    EXPECT_TRUE(row_label_text(plain_form, 0).startsWith(QStringLiteral("名稱 <span")));
}

TEST(ContactFormBlock, BlankOptionalFieldsReadAsAbsent)
{
    ContactFormBlock block;
    block.name_edit->setText(QStringLiteral("   "));
    block.contact_edit->setText(QStringLiteral(" 王小明 "));
    block.phone_edit->setText(QStringLiteral("    "));
    block.note_edit->setText(QString());
    // A blank name reads as an empty string, while the optional fields read as nullopt.
    EXPECT_EQ(block.name(), QString());
    EXPECT_EQ(block.contact(), std::optional<QString>(QStringLiteral("王小明")));
    EXPECT_EQ(block.phone(), std::nullopt);
    EXPECT_EQ(block.note(), std::nullopt);
}

TEST(ContactFormBlock, PopulateFromAPartner)
{
    ContactFormBlock block;
    // The partner below has no contact set, so this text must be cleared by populate and not left
    // over from earlier use.
    block.contact_edit->setText(QStringLiteral("stale"));
    Partner partner;
    partner.name = QStringLiteral("大安通訊");
    partner.phone = QStringLiteral("02-1234-5678");
    partner.note = QStringLiteral("月結");
    block.populate(partner);
    EXPECT_EQ(block.name_edit->text(), QStringLiteral("大安通訊"));
    EXPECT_EQ(block.contact_edit->text(), QString());
    EXPECT_EQ(block.phone_edit->text(), QStringLiteral("02-1234-5678"));
    EXPECT_EQ(block.note(), std::optional<QString>(QStringLiteral("月結")));
}

}  // namespace
}  // namespace tolvane
