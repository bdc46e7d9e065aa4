#include "ui/settings/template_tab.h"

#include "services/json_text.h"
#include "stores/label_template_store.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class TemplateTabTest : public test::DataDirTest {
protected:
    static QString stored_text() { return QSettings().value(LABEL_TEMPLATE_KEY).toString(); }
    static void store_text(const QString &text) { QSettings().setValue(LABEL_TEMPLATE_KEY, text); }

    static QList<LabelField> fields_of(const TemplateTab &tab)
    {
        QList<LabelField> fields;
        for (const LineRow *row : tab.rows())
            fields << row->to_field();
        return fields;
    }
};

TEST_F(TemplateTabTest, StoreReadsBadTextAsDefaultAndWritesTheSharedForm)
{
    QSettings settings;
    for (const QString &bad : {QString(), QStringLiteral("not json"), QStringLiteral("[1, 2]"), QStringLiteral("42")}) {
        settings.setValue(LABEL_TEMPLATE_KEY, bad);
        EXPECT_EQ(load_template(settings), DEFAULT_LABEL_TEMPLATE) << bad.toStdString();
    }
    LabelTemplate t = DEFAULT_LABEL_TEMPLATE;
    t.fields = {{QStringLiteral("品名 [name]"), 20}};
    save_template(t, settings);
    EXPECT_EQ(settings.value(LABEL_TEMPLATE_KEY).toString(), json_qstring(template_to_dict(t)));
    EXPECT_TRUE(settings.value(LABEL_TEMPLATE_KEY).toString().contains(QStringLiteral("\\u54c1\\u540d [name]")));
    EXPECT_EQ(load_template(settings), t);
}

TEST_F(TemplateTabTest, BlankRowsAreLeftOutAndReopenedAsStored)
{
    TemplateTab tab;
    ASSERT_EQ(tab.rows().size(), 3);  // the default's three lines
    tab.rows()[0]->set_field({QStringLiteral(" [name] "), 30});
    tab.rows()[1]->set_field({QStringLiteral("   "), 18});
    tab.rows()[2]->set_field({QStringLiteral("[sku]"), 12});
    tab.save();
    EXPECT_EQ(
        load_template().fields, (QList<LabelField> {{QStringLiteral(" [name] "), 30}, {QStringLiteral("[sku]"), 12}}));

    TemplateTab reopened;
    EXPECT_EQ(fields_of(reopened), load_template().fields);

    for (LineRow *row : reopened.rows())
        row->text_edit()->clear();
    reopened.save();
    EXPECT_EQ(load_template().fields, (QList<LabelField> {{QStringLiteral("[name]"), 26}}));
}

TEST_F(TemplateTabTest, ControlsFromATemplate)
{
    LabelTemplate t = DEFAULT_LABEL_TEMPLATE;
    t.margin_mm = 2.5;
    t.line_gap = 100;  // beyond the box: held at its end
    t.barcode_area_ratio = 0.35;
    t.barcode_type = BarcodeType::QR;
    t.barcode_placement = BarcodePlacement::LEFT;
    t.text_align = TextAlign::JUSTIFY;
    t.font_path = QStringLiteral("D:/fonts/own.ttf");
    save_template(t);

    TemplateTab tab;
    EXPECT_EQ(tab.margin_spin()->value(), 3);
    EXPECT_EQ(tab.gap_spin()->value(), 40);
    EXPECT_EQ(tab.area_spin()->value(), 35);
    EXPECT_EQ(tab.type_combo()->currentData().toString(), QStringLiteral("qr"));
    EXPECT_EQ(tab.placement_combo()->currentData().toString(), QStringLiteral("left"));
    EXPECT_EQ(tab.align_combo()->currentIndex(), 1);
    EXPECT_EQ(tab.font_combo()->currentIndex(), 0);  // an unknown font shows the default choice
    EXPECT_EQ(tab.insert_target(), tab.rows().last()->text_edit());

    tab.save();
    const LabelTemplate saved = load_template();
    EXPECT_DOUBLE_EQ(saved.margin_mm, 3.0);
    EXPECT_DOUBLE_EQ(saved.barcode_area_ratio, 0.35);
    EXPECT_DOUBLE_EQ(saved.barcode_scale, 1.0);
    EXPECT_FALSE(saved.font_path.has_value());
    EXPECT_TRUE(stored_text().contains(QStringLiteral("\"font_path\": null")));

    tab.font_combo()->setCurrentIndex(tab.font_combo()->findText(QStringLiteral("標楷體")));
    tab.save();
    EXPECT_TRUE(stored_text().contains(QStringLiteral("\"font_path\": \"C:/Windows/Fonts/kaiu.ttf\"")));
}

TEST_F(TemplateTabTest, ResetStoresNothingAndReloadShowsTheStoredTemplate)
{
    LabelTemplate t = DEFAULT_LABEL_TEMPLATE;
    t.fields = {{QStringLiteral("[location]"), 40}};
    save_template(t);
    const QString before = stored_text();

    TemplateTab tab;
    tab.reset_to_default();
    EXPECT_EQ(tab.template_from_controls(), DEFAULT_LABEL_TEMPLATE);
    EXPECT_EQ(stored_text(), before);

    tab.reload();
    EXPECT_EQ(fields_of(tab), t.fields);

    store_text(QStringLiteral("{broken"));
    tab.reload();
    EXPECT_EQ(tab.template_from_controls(), DEFAULT_LABEL_TEMPLATE);
}

TEST_F(TemplateTabTest, RowsAddMoveAndDelete)
{
    TemplateTab tab;
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    tab.add_row_button()->click();
    ASSERT_EQ(tab.rows().size(), 4);
    EXPECT_EQ(tab.rows().last()->to_field(), (LabelField {QString(), 18}));
    EXPECT_TRUE(tab.rows().last()->text_edit()->hasFocus());

    // Up at the top does nothing; down swaps neighbours.
    LineRow *first = tab.rows()[0];
    first->up_button()->click();
    EXPECT_EQ(tab.rows()[0], first);
    first->down_button()->click();
    EXPECT_EQ(tab.rows()[1], first);
    EXPECT_EQ(tab.template_from_controls().fields.value(0).text, QStringLiteral("[spec]"));

    while (tab.rows().size() > 1)
        tab.rows().last()->delete_button()->click();
    tab.rows().front()->delete_button()->click();
    EXPECT_EQ(tab.rows().size(), 1);  // the last row stays
    EXPECT_EQ(tab.insert_target(), tab.rows().front()->text_edit());
}

TEST_F(TemplateTabTest, InsertGoesToTheCursorOfTheLastFocusedField)
{
    TemplateTab tab;
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QLineEdit *first = tab.rows()[0]->text_edit();
    first->setFocus();
    first->setCursorPosition(1);
    tab.save_button()->setFocus();  // the menu button takes the focus away
    tab.insert_field(LabelFieldSource::UNIT);
    EXPECT_EQ(first->text(), QStringLiteral("[[unit]name]"));
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(TemplateTabTest, PreviewIsTheSampleLabelAt340Wide)
{
    TemplateTab tab;
    EXPECT_EQ(tab.preview_label()->objectName(), QStringLiteral("previewLabel"));
    const QPixmap before = tab.preview_label()->pixmap();
    EXPECT_EQ(before.size(), QSize(340, 204));
    tab.type_combo()->setCurrentIndex(1);
    EXPECT_NE(tab.preview_label()->pixmap().toImage(), before.toImage());
    const QImage qr = tab.preview_label()->pixmap().toImage();
    tab.rows()[0]->text_edit()->setText(QStringLiteral("[unit]"));
    EXPECT_NE(tab.preview_label()->pixmap().toImage(), qr);
}

}  // namespace
}  // namespace tolvane
