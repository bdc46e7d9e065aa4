/*
 * Turns an item's latest purchase prices into one display line, newest price first. The overload
 * taking a repository picks sell or cost prices, asks for no more than the line can show and
 * passes them to the overload that does the formatting.
 */
#include "db/repository/price_history.h"

#include "db/repository/transaction_repository.h"
#include "services/money.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace tolvane {

namespace {
// Gives these free functions a tr() whose translation context is "PriceHistory".
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(PriceHistory)
};
}  // namespace

namespace {

constexpr int LINE_PRICES = 4;  // the latest and up to three before it

const QString NO_PRICE = QStringLiteral("—");

}  // namespace

QString price_history_line(const QList<PricePoint> &prices)
{
    if (prices.empty())
        return NO_PRICE;
    const PricePoint &latest = prices.front();
    const QString amount = format_amount(latest.price);
    // The part before the first space is the date; an empty time leaves only the amount.
    const QString date = latest.txn_at.section(QLatin1Char(' '), 0, 0);
    QString line = date.isEmpty() ? amount : Tr::tr("%1（%2）").arg(amount, date);

    QStringList history;
    // With six prices count is 4, so the loop takes indexes 1 to 3; a single price gives count 1
    // and no history part.
    const qsizetype count = std::min<qsizetype>(prices.size(), LINE_PRICES);
    for (qsizetype i = 1; i < count; ++i)
        history << format_amount(prices[i].price);
    if (!history.isEmpty())
        line = Tr::tr("%1；歷史：%2").arg(line, history.join(QStringLiteral(", ")));
    return line;
}

QString price_history_line(const TransactionRepository &txn_repo, std::optional<qint64> item_id, bool sell_price)
{
    if (!item_id)
        return NO_PRICE;
    return price_history_line(sell_price ? txn_repo.recent_sell_prices(*item_id, LINE_PRICES)
                                         : txn_repo.recent_cost_prices(*item_id, LINE_PRICES));
}

}  // namespace tolvane
