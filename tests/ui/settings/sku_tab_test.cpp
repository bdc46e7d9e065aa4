#include "ui/settings/sku_tab.h"

#include "db/repository/repositories.h"
#include "models/errors.h"
#include "stores/sku_policy_store.h"
#include "support/db_fixture.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class SkuTabTest : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        _repositories = std::make_unique<Repositories>(db());
    }
    void TearDown() override
    {
        _repositories.reset();
        DbTest::TearDown();
    }
    Repositories &repos() { return *_repositories; }

    static void choose(SkuTab &tab, const char *mode)
    {
        tab.mode_combo()->setCurrentIndex(tab.mode_combo()->findData(QString::fromLatin1(mode)));
    }

private:
    std::unique_ptr<Repositories> _repositories;
};

TEST_F(SkuTabTest, PreviewFollowsTheUnsavedForm)
{
    SkuTab tab(repos());
    const QString year_month = QDate::currentDate().toString(QStringLiteral("yyMM"));
    const QString note = QStringLiteral("（範例值：供應商代碼 ABC、分類代碼 CAP；實際進貨時帶入所選值）");
    const struct {
        const char *mode;
        QString prefix, template_text, preview;
    } cases[] = {
        {"sequence", QStringLiteral("PRT-"), {}, QStringLiteral("下一個編號：PRT-00001")},
        {"sequence", QStringLiteral("零件-"), {}, QStringLiteral("下一個編號：前綴含非英數字元，條碼無法列印。")},
        {"none", QStringLiteral("PRT-"), {}, QStringLiteral("下一個編號：（不自動填，SKU 欄留空自己打）")},
        {"template", {}, QStringLiteral("{supplier_code}-{category_code}-{seq:3}"),
            QStringLiteral("編號範例：ABC-CAP-001\n") + note},
        {"template", {}, QStringLiteral("Y{year_month}"),
            QStringLiteral("編號範例：Y") + year_month + QStringLiteral("\n") + note},
        {"template", {}, QString(), QStringLiteral("編號範例：\n") + note},
        {"template", {}, QStringLiteral("{category}{seq}"),
            QStringLiteral("編號範例：電容0001\n⚠ 含非英數字元，條碼可能無法列印 ") + note},
    };
    for (const auto &c : cases) {
        choose(tab, c.mode);
        tab.prefix_edit()->setText(c.prefix);
        tab.template_edit()->setText(c.template_text);
        EXPECT_EQ(tab.preview_label()->text(), c.preview) << c.mode << " " << c.template_text.toStdString();
    }
    tab.template_edit()->setText(QStringLiteral("{seq}{seq}"));
    EXPECT_TRUE(tab.preview_label()->text().startsWith(QStringLiteral("樣板有誤：")));
    tab.template_edit()->setText(QStringLiteral("{owner}"));
    EXPECT_TRUE(tab.preview_label()->text().startsWith(QStringLiteral("樣板有誤：")));

    choose(tab, "random");
    tab.prefix_edit()->setText(QStringLiteral("R-"));
    EXPECT_TRUE(tab.preview_label()->text().startsWith(QStringLiteral("下一個編號（範例）：R-")));
}

TEST_F(SkuTabTest, RowsShowPerModeAndSavingChecksThePrefixInEveryModeButTemplate)
{
    QSettings().setValue(QStringLiteral("sku/mode"), QStringLiteral("bogus"));
    SkuTab tab(repos());
    EXPECT_EQ(tab.mode_combo()->currentData().toString(), QStringLiteral("sequence"));

    auto *form = tab.findChild<QFormLayout *>();
    ASSERT_NE(form, nullptr);
    choose(tab, "none");
    EXPECT_FALSE(form->isRowVisible(tab.prefix_edit()));
    EXPECT_FALSE(form->isRowVisible(tab.template_edit()));
    choose(tab, "template");
    EXPECT_FALSE(form->isRowVisible(tab.prefix_edit()));
    EXPECT_TRUE(form->isRowVisible(tab.template_edit()));

    choose(tab, "none");
    tab.prefix_edit()->setText(QStringLiteral("P R"));
    EXPECT_THROW(tab.save(), ValidationError);
}

TEST_F(SkuTabTest, SaveStoresAllThreeValuesOrNothing)
{
    SkuTab tab(repos());
    choose(tab, "none");
    tab.prefix_edit()->setText(QStringLiteral("零件"));
    EXPECT_THROW(tab.save(), ValidationError);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("sku/mode")));

    choose(tab, "template");
    tab.template_edit()->setText(QStringLiteral(" {seq}{seq} "));
    EXPECT_THROW(tab.save(), ValidationError);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("sku/mode")));

    // Template mode does not look at the (hidden) prefix, but stores it.
    tab.template_edit()->setText(QStringLiteral(" X-{seq:2} "));
    tab.save();
    const SkuPolicy stored = load_sku_policy();
    EXPECT_EQ(stored.mode, QStringLiteral("template"));
    EXPECT_EQ(stored.template_text, QStringLiteral("X-{seq:2}"));
    EXPECT_EQ(stored.prefix, QStringLiteral("零件"));
}

}  // namespace
}  // namespace tolvane
