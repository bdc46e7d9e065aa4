#include "ui/widgets/list_model.h"

#include <QSortFilterProxyModel>
#include <gtest/gtest.h>

#include <optional>

namespace tolvane {
namespace {

// A text column and a value column whose absent values are null.
class Probe : public ListModel {
public:
    Probe()
        : ListModel({"name", "qty"}, {"名稱", "數量"}, nullptr)
    {
        set_value_columns({1});
    }

    // Ranked for `sort` as a worker ranks a load.
    void load(const std::vector<std::pair<QString, std::optional<int>>> &rows, const SortSpec &sort = {})
    {
        std::vector<QStringList> texts;
        for (const auto &[name, qty] : rows)
            texts.push_back({name, qty ? QString::number(*qty) : QStringLiteral("—")});
        std::function<QVariant(size_t)> value;
        if (sort.column == 1)
            value = [&rows](size_t row) {
                return quantity(rows[row].second);
            };
        SortRanks ranks = rank_rows(texts, sort, value);
        reset_rows(
            std::move(texts), [&] { _quantities = rows; }, std::move(ranks));
    }
    static QVariant quantity(const std::optional<int> &qty) { return qty ? QVariant(*qty) : QVariant(); }

protected:
    QVariant sort_value(int row, int) const override
    {
        return quantity(_quantities.at(static_cast<size_t>(row)).second);
    }
    QVariant row_tint(int row) const override { return row == 0 ? QVariant(QStringLiteral("tint")) : QVariant(); }

private:
    std::vector<std::pair<QString, std::optional<int>>> _quantities;
};

class OnlyEven : public ListProxy {
protected:
    bool accepts_row(int source_row) const override { return source_row % 2 == 0; }
};

QStringList shown(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

// The list proxy's own comparison must order exactly as Qt's comparison of
// the sort role does, for every case rule and direction.
TEST(ListProxy, SortsAsTheSortRoleWouldAndFiltersPastTheText)
{
    Probe model;
    model.load({{"b", 10}, {"B", std::nullopt}, {"a", 9}, {"Ä", -2}, {"A", 100}, {"c", std::nullopt}});
    ListProxy ours;
    ours.setSourceModel(&model);
    QSortFilterProxyModel qt;
    qt.setSourceModel(&model);
    qt.setSortRole(ListModel::SORT_ROLE);
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const bool locale_aware : {false, true}) {
            for (const int column : {0, 1}) {
                for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                    SCOPED_TRACE(testing::Message() << cs << locale_aware << column << order);
                    for (QSortFilterProxyModel *proxy : {static_cast<QSortFilterProxyModel *>(&ours), &qt}) {
                        proxy->setSortCaseSensitivity(cs);
                        proxy->setSortLocaleAware(locale_aware);
                        proxy->sort(column, order);
                    }
                    EXPECT_EQ(shown(ours, 0), shown(qt, 0));
                }
            }
        }
    }
    ours.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(shown(ours, 1), (QStringList {"-2", "9", "10", "100", "—", "—"})) << "absent values last";
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).toString(), "tint");
    EXPECT_FALSE(model.index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(model.index(2, 0).data(ListModel::SORT_ROLE), QVariant("a"));

    OnlyEven even;
    even.setSourceModel(&model);
    even.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(shown(even, 0), (QStringList {"A", "a", "b"}));
    even.setFilterFixedString("A");
    EXPECT_EQ(shown(even, 0), (QStringList {"A", "a"})) << "case-insensitive, on top of the list's own filter";
}

// Our proxy and Qt's own over the same rows, to compare what each shows.
struct BesideQt {
    BesideQt()
    {
        ours.setSourceModel(&model);
        qt.setSourceModel(&model);
        qt.setSortRole(ListModel::SORT_ROLE);
    }
    Probe model;
    ListProxy ours;
    QSortFilterProxyModel qt;
};

// A load ranked on the worker for the proxy's sort shows the rows exactly as
// Qt's own sort of the fresh rows would, ties in load order included; ranks
// for another sort are not used.
TEST(ListProxy, ALoadRankedForTheSortShowsWhatQtsSortWould)
{
    using Rows = std::vector<std::pair<QString, std::optional<int>>>;
    // Shuffled, and already in order (as the database hands the default sort).
    const Rows shuffled {
        {"b", 10}, {"B", std::nullopt}, {"a", 9}, {"b", 9}, {"Ä", -2}, {"A", 9}, {"c", std::nullopt}, {"a", 10}};
    const Rows in_order {{"A", 9}, {"B", std::nullopt}, {"a", 9}, {"a", 10}, {"b", 10}, {"b", 9}, {"c", 1}};
    BesideQt pair;
    Probe &model = pair.model;
    ListProxy &ours = pair.ours;
    QSortFilterProxyModel &qt = pair.qt;
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const int column : {0, 1}) {
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                SCOPED_TRACE(testing::Message() << cs << column << order);
                for (QSortFilterProxyModel *proxy : {static_cast<QSortFilterProxyModel *>(&ours), &qt}) {
                    proxy->setSortCaseSensitivity(cs);
                    proxy->sort(column, order);
                }
                for (const Rows *rows : {&shuffled, &in_order}) {
                    for (const SortSpec &ranked : {ours.sort_spec(), SortSpec {1 - column, order, cs, false}}) {
                        model.load(*rows, ranked);
                        EXPECT_EQ(model.ranks_for(ours.sort_spec()) != nullptr, ranked == ours.sort_spec());
                        EXPECT_EQ(shown(ours, 0), shown(qt, 0));
                        EXPECT_EQ(shown(ours, 1), shown(qt, 1));
                    }
                }
            }
        }
    }
}

// Texts that tie on their first units, end inside them, hold a NUL or a
// surrogate pair: the quick comparison must still order as Qt does, and a
// reload must not sort on what it knew of the rows it replaced.
TEST(ListProxy, TextSortMatchesQtOnTextsAlikeAtTheStartAndAfterAReload)
{
    const QString nul(QChar(u'\0'));
    const std::vector<QString> texts {QString(), "A", "A" + nul, "A" + nul + "B", "ABCDEFGH", "ABCDEFGHI",
        "ABCDEFGH" + nul, "ABCDEFGHA", "ABCDEFGG", QString::fromUtf8("\xF0\xA0\x80\x80"), QString(QChar(0xFFFF)),
        "WO000010", "WO000009", "WO0000100", "WO000010", QString::fromUtf8("王小明"), QString::fromUtf8("王小")};
    BesideQt pair;
    Probe &model = pair.model;
    ListProxy &ours = pair.ours;
    QSortFilterProxyModel &qt = pair.qt;
    for (const bool reversed : {false, true}) {
        std::vector<std::pair<QString, std::optional<int>>> rows;
        for (size_t i = 0; i < texts.size(); ++i)
            rows.push_back({texts[reversed ? texts.size() - 1 - i : i], int(i)});
        model.load(rows);
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            ours.sort(0, order);
            qt.sort(0, order);
            EXPECT_EQ(shown(ours, 1), shown(qt, 1)) << reversed << order;
        }
    }
}

}  // namespace
}  // namespace tolvane
