/*
 * Tests render_template_sku(), which fills a SKU template from the supplier, the category and the
 * date, and then picks a sequence number that is not in use. A placeholder without a value renders
 * as nothing, while a failing query empties the whole result.
 */
#include "ui/stock_entry/purchase/sku_numbering.h"

#include "db/repository/repo_fixture.h"

namespace tolvane::test {
namespace {

class SkuNumberingTest : public RepoTest {
protected:
    // Stores a supplier and returns its id; nullopt as code makes one that has a name alone.
    qint64 supplier(const QString &name, const std::optional<QString> &code)
    {
        Partner partner;
        partner.name = name;
        partner.is_supplier = true;
        partner.code = code;
        return *repos().partner.add(partner).id;
    }
};

TEST_F(SkuNumberingTest, SupplierCodeWhenThereIsOne)
{
    const QString tpl = QStringLiteral("{supplier_code}-{seq:4}");
    const qint64 abc = supplier(QStringLiteral("甲商"), QStringLiteral("ABC"));
    const qint64 no_code = supplier(QStringLiteral("乙商"), std::nullopt);
    const qint64 retired = supplier(QStringLiteral("丙商"), QStringLiteral("OLD"));
    repos().partner.deactivate(retired);

    EXPECT_EQ(render_template_sku(repos(), tpl, std::nullopt, QString()), QStringLiteral("-0001"));
    EXPECT_EQ(render_template_sku(repos(), tpl, abc, QString()), QStringLiteral("ABC-0001"));
    EXPECT_EQ(render_template_sku(repos(), tpl, no_code, QString()), QStringLiteral("-0001"));
    EXPECT_EQ(render_template_sku(repos(), tpl, retired, QString()), QStringLiteral("OLD-0001"));
    // An id that no partner has is treated like no supplier at all. A retired supplier, in the
    // line above, still lends its code.
    EXPECT_EQ(render_template_sku(repos(), tpl, abc + 100, QString()), QStringLiteral("-0001"));

    // Number 1 is taken by a stored item and number 2 by the list passed in, so the next free one
    // is 3.
    repos().item.add(item(QStringLiteral("ABC-0001")));
    EXPECT_EQ(
        render_template_sku(repos(), tpl, abc, QString(), {QStringLiteral("ABC-0002")}), QStringLiteral("ABC-0003"));
}

TEST_F(SkuNumberingTest, CategoryNameCodeAndYearMonth)
{
    repos().category.add(Category {QStringLiteral("電池"), QStringLiteral("BAT")});
    // {year_month} takes two digits each, so July 2026 gives "2607", and {seq:3} pads to three
    // digits.
    const QString tpl = QStringLiteral("{category_code}|{category}|{year_month}-{seq:3}");
    const QDate july(2026, 7, 15);
    EXPECT_EQ(render_template_sku(repos(), tpl, std::nullopt, QStringLiteral("  電池 "), {}, july),
        QStringLiteral("BAT|電池|2607-001"));
    // A category not stored yet still lends its name, but has no code.
    EXPECT_EQ(render_template_sku(repos(), tpl, std::nullopt, QStringLiteral("螢幕"), {}, july),
        QStringLiteral("|螢幕|2607-001"));
    EXPECT_EQ(render_template_sku(repos(), tpl, std::nullopt, QString(), {}, QDate(2031, 1, 2)),
        QStringLiteral("||3101-001"));
    // Rendering with the unknown category must not have stored it.
    EXPECT_EQ(rows("categories"), 1);
}

TEST_F(SkuNumberingTest, AnyFailureWhileNumberingRendersEmpty)
{
    // Shadows the item table for this connection, so the numbering query fails.
    db().exec("CREATE TEMP TABLE items (unrelated INTEGER)");
    // An empty string, and not "PRT-" or a first number that might already be in use.
    EXPECT_EQ(
        render_template_sku(repos(), QStringLiteral("PRT-{seq:5}"), std::nullopt, QStringLiteral("電池")), QString());
}

}  // namespace
}  // namespace tolvane::test
