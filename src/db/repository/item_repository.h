#pragma once

#include "db/repository/short_code.h"
#include "models/ledger_reports.h"
#include "models/records.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

inline const QString DEFAULT_SKU_PREFIX = QStringLiteral("PRT-");
inline constexpr int RANDOM_SKU_LENGTH = 5;
inline constexpr int RANDOM_SKU_ATTEMPTS = 100;
inline constexpr int SEQUENCE_SKU_ATTEMPTS = 1000;

// The item master. An item's SKU is its barcode and is unique over all items,
// active or retired; items are retired, never deleted.
class ItemRepository {
    Q_DECLARE_TR_FUNCTIONS(ItemRepository)

public:
    // random_code draws the random part of a SKU; tests pass a fixed one.
    using RandomCode = QString (*)(int length);
    explicit ItemRepository(SQLite::Database &db, RandomCode random_code = random_short_code)
        : _db(db)
        , _random_code(random_code)
    {
    }

    Item add(const Item &item);
    std::optional<Item> get(qint64 item_id);
    // The stored items among these ids, by id, read with one statement.
    QMap<qint64, Item> get_many(const QList<qint64> &item_ids);
    // Exact match, case included, active or not: the lookup behind every scan.
    std::optional<Item> get_by_sku(const QString &sku);

    // A SKU no item has and not in reserved (the SKUs staged but not yet
    // written): prefix + a random code, or with sequential the next number.
    // Throws RuntimeError when the attempts run out.
    QString next_auto_sku(
        const QString &prefix = DEFAULT_SKU_PREFIX, bool sequential = false, const QSet<QString> &reserved = {});
    // The template's SKU for these values; with a sequence, the next free number.
    QString next_templated_sku(const QString &template_text, const QString &supplier_code = {},
        const QString &category_code = {}, const QString &category = {}, const QString &year_month = {},
        const QSet<QString> &reserved = {});

    // Active items whose SKU or name holds the trimmed text literally, by name.
    QList<Item> search(const QString &text, int limit = 8);
    // By name (code-point order).
    QList<Item> list_all(bool include_inactive = false);
    // The active items' SKU, name and spec in list_all's order: what the
    // SKU picker lists, without the rest of every record.
    QList<ItemLabel> list_labels();
    // The active items' fields the stock list shows, in no set order.
    QList<ItemListing> list_listings();
    // The items of these ids, active or retired, in one query; unknown ids are skipped.
    QList<Item> list_by_ids(const QSet<qint64> &ids);
    // Throws ValidationError without an id, or when no stored item has it.
    Item update(const Item &item);
    // Unknown ids change nothing.
    void deactivate(qint64 item_id);

private:
    QString next_sequence_sku(const QString &prefix, const QString &suffix, int width, const QSet<QString> &reserved);
    bool sku_taken(const QString &sku, const QSet<QString> &reserved);

    SQLite::Database &_db;
    RandomCode _random_code;
};

}  // namespace tolvane
