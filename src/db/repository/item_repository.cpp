/*
 * Stores, finds and lists items, and proposes SKUs that are not yet in use. Writes go through
 * in_write_scope, and add and update return the row as get reads it back. next_auto_sku and
 * next_templated_sku lead to next_sequence_sku when a running number is wanted; it finds the
 * highest number among stored and reserved SKUs and tries the ones after it. Proposing a SKU
 * writes nothing, so a caller preparing several items at once passes the SKUs already handed out
 * as reserved.
 */
#include "db/repository/item_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"
#include "services/sku_template.h"
#include "services/text_rules.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <string_view>

namespace tolvane {

namespace {

constexpr const char *SQL_COLUMNS
    = "SELECT id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
      " sale_warranty_days, track_serial, note, is_active, created_at, updated_at FROM items";

std::optional<Item> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return item_from_row(query);
}

QList<Item> all(SQLite::Statement &query)
{
    return items_from_rows(query);
}

// The twelve stored fields, in column order.
void bind_stored_fields(SQLite::Statement &stmt, const Item &item)
{
    // Binding is by position, so this order must match the column lists in both add and update; a
    // field added to one place has to be added to all three.
    bind_all(stmt, item.sku, item.name, item.spec, item.category_id, item.default_supplier_id, item.unit, item.location,
        item.reorder_point, item.sale_warranty_days, item.track_serial, item.note, item.is_active);
}

// The sequence value of sku under prefix and suffix as a canonical digit
// string, or an empty string when sku does not have that shape.
QString sequence_value(const QString &sku, const QString &prefix, const QString &suffix)
{
    // The length test demands at least one character between prefix and suffix and stops the two
    // from overlapping: with prefix A- and suffix -B, the SKU A-B passes both text tests by
    // sharing its dash, but 3 <= 4 rejects it. Without it the slice below would get a negative
    // length.
    if (sku.size() <= prefix.size() + suffix.size() || !sku.startsWith(prefix) || !sku.endsWith(suffix))
        return {};
    return canonical_digits(QStringView(sku).sliced(prefix.size(), sku.size() - prefix.size() - suffix.size()));
}

}  // namespace

Item ItemRepository::add(const Item &item)
{
    static constexpr const char *SQL
        = "INSERT INTO items (sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,"
          " sale_warranty_days, track_serial, note, is_active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_stored_fields(insert, item);
        insert.exec();
        return static_cast<qint64>(_db.getLastInsertRowid());
    });
    return *get(id);
}

std::optional<Item> ItemRepository::get(qint64 item_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, item_id);
    return first(query);
}

// Unknown ids are simply missing from the map, and repeated ids collapse into one entry. An empty
// list runs no query; 1201 ids run three, with 500, 500 and 201 values.
QMap<qint64, Item> ItemRepository::get_many(const QList<qint64> &item_ids)
{
    // Chunked well below SQLite's limit on bound values.
    constexpr qsizetype CHUNK = 500;
    QMap<qint64, Item> items;
    for (qsizetype from = 0; from < item_ids.size(); from += CHUNK) {
        const QList<qint64> chunk = item_ids.mid(from, CHUNK);
        // The first placeholder is written here and the loop adds the rest from 1; a chunk is
        // never empty, because from is below the list size.
        std::string sql = std::string(SQL_COLUMNS) + " WHERE id IN (?";
        for (qsizetype i = 1; i < chunk.size(); ++i)
            sql += ", ?";
        sql += ")";
        SQLite::Statement query(_db, sql);
        int index = 1;
        for (const qint64 id : chunk)
            bind_value(query, index++, id);
        while (query.executeStep()) {
            Item item = item_from_row(query);
            items.insert(*item.id, item);
        }
    }
    return items;
}

std::optional<Item> ItemRepository::get_by_sku(const QString &sku)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE sku = ?");
    bind_all(query, sku);
    return first(query);
}

bool ItemRepository::sku_taken(const QString &sku, const QSet<QString> &reserved)
{
    // Reserved SKUs are tested first, which saves the query. get_by_sku does not filter on
    // is_active, so the SKU of a deactivated item still counts as taken.
    return reserved.contains(sku) || get_by_sku(sku).has_value();
}

QString ItemRepository::next_auto_sku(const QString &prefix, bool sequential, const QSet<QString> &reserved)
{
    // No suffix, and a width of 0 that next_sequence_sku replaces with PLAIN_SEQ_WIDTH.
    if (sequential)
        return next_sequence_sku(prefix, QString(), 0, reserved);
    // The number of tries is bounded, so a crowded range of codes ends in an error instead of an
    // endless loop.
    for (int attempt = 0; attempt < RANDOM_SKU_ATTEMPTS; ++attempt) {
        const QString candidate = prefix + _random_code(RANDOM_SKU_LENGTH);
        if (!sku_taken(candidate, reserved))
            return candidate;
    }
    throw RuntimeError(tr("無法產生不重複的 SKU，請手動輸入"));
}

QString ItemRepository::next_templated_sku(const QString &template_text, const QString &supplier_code,
    const QString &category_code, const QString &category, const QString &year_month, const QSet<QString> &reserved)
{
    const ResolvedTemplate resolved
        = resolve(template_text, SkuContext {supplier_code, category_code, category, year_month});
    // Without a sequence the resolved text is the whole SKU; it is returned as it is, without
    // looking at the table or at reserved.
    if (!resolved.has_sequence)
        return resolved.prefix;
    return next_sequence_sku(resolved.prefix, resolved.suffix, resolved.width, reserved);
}

// Numbers are held as digit strings, so their length is not limited by an integer type. With
// prefix AB- and no suffix, stored AB-0009 and AB-0010 give 9 and 10; 10 becomes the highest and
// 11 is the first number tried. Inactive items count too, as the query does not filter them out.
QString ItemRepository::next_sequence_sku(
    const QString &prefix, const QString &suffix, int width, const QSet<QString> &reserved)
{
    const int pad_width = width > 0 ? width : PLAIN_SEQ_WIDTH;

    // Only SKUs that start with the prefix can count: a range on the unique
    // index of sku finds them without reading the other items. Every such SKU
    // continues with a digit, which sorts below U+10FFFF.
    static constexpr const char *SQL = "SELECT sku FROM items WHERE sku >= ? AND sku < ?";
    SQLite::Statement query(_db, SQL);
    bind_all(query, prefix, QString(prefix + QString::fromUcs4(U"\U0010FFFF")));
    QString highest = QStringLiteral("0");
    auto consider = [&](const QString &sku) {
        const QString value = sequence_value(sku, prefix, suffix);
        if (!value.isEmpty() && compare_digits(value, highest) > 0)
            highest = value;
    };
    // Most SKUs are ASCII: their digits are compared on the stored bytes,
    // without a text conversion per row. UTF-8 keeps prefixes byte-exact.
    const QByteArray prefix_bytes = prefix.toUtf8();
    const QByteArray suffix_bytes = suffix.toUtf8();
    const std::string_view head(prefix_bytes.constData(), size_t(prefix_bytes.size()));
    const std::string_view tail(suffix_bytes.constData(), size_t(suffix_bytes.size()));
    // A prefix that does not survive UTF-8 (a lone surrogate) never matches a
    // stored SKU as text; the byte comparison would disagree, so it is off then.
    const bool bytes_exact = QString::fromUtf8(prefix_bytes) == prefix && QString::fromUtf8(suffix_bytes) == suffix;
    while (query.executeStep()) {
        const SQLite::Column column = query.getColumn(0);
        // Slow path: each row is converted to text and judged by sequence_value alone.
        if (!bytes_exact) {
            consider(column_text(column));
            continue;
        }
        const char *text = column.getText();  // before getBytes, which then is its length
        const std::string_view sku(text, size_t(column.getBytes()));
        // The same shape test as in sequence_value, on bytes; it also guarantees that digits below
        // is not empty.
        if (sku.size() <= head.size() + tail.size() || !sku.starts_with(head) || !sku.ends_with(tail))
            continue;
        std::string_view digits = sku.substr(head.size(), sku.size() - head.size() - tail.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            consider(column_text(column));  // other digits, or not a number at all
            continue;
        }
        // Stops at one digit, so 000 becomes 0 and not an empty string.
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        // Without leading zeros the longer number is the larger one, and only equal lengths need a
        // text comparison; plain text order would put 9 above 10. The digits are copied into
        // highest because the view points into the current row, which the next step invalidates.
        const qsizetype length = qsizetype(digits.size());
        if (length > highest.size()
            || (length == highest.size() && QLatin1StringView(digits.data(), length).compare(highest) > 0))
            highest = QString::fromLatin1(digits.data(), length);
    }
    // Reserved SKUs raise the highest number as stored ones do, so a batch continues after its own
    // proposals.
    for (const QString &sku : reserved)
        consider(sku);

    QString number = increment_digits(highest);
    // Each candidate is still checked as a complete SKU; a taken one moves the number on by one,
    // up to the attempt limit.
    for (int attempt = 0; attempt < SEQUENCE_SKU_ATTEMPTS; ++attempt) {
        const QString candidate = compose_sequence_sku(prefix, number, pad_width, suffix);
        if (!sku_taken(candidate, reserved))
            return candidate;
        number = increment_digits(number);
    }
    throw RuntimeError(tr("無法產生不重複的 SKU，請手動輸入"));
}

QList<Item> ItemRepository::search(const QString &text, int limit)
{
    // A blank search returns nothing; the pattern would otherwise be %% and match every active
    // item.
    const QString needle = trimmed_text(text);
    if (needle.isEmpty())
        return {};
    // LIKE matches ASCII letters regardless of case and everything else exactly.
    static constexpr const char *SQL = " WHERE is_active = 1 AND (sku LIKE ?1 ESCAPE '\\' OR name LIKE ?1 ESCAPE '\\')"
                                       " ORDER BY name, id LIMIT ?2";
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + SQL);
    // The needle is escaped so that a typed % or _ is searched for literally. Both LIKE tests
    // share ?1, which is why two bound values are enough.
    bind_all(query, QString(u'%' + escape_like(needle) + u'%'), limit);
    return all(query);
}

QList<Item> ItemRepository::list_all(bool include_inactive)
{
    SQLite::Statement query(
        _db, std::string(SQL_COLUMNS) + (include_inactive ? "" : " WHERE is_active = 1") + " ORDER BY name, id");
    return all(query);
}

QList<ItemLabel> ItemRepository::list_labels()
{
    SQLite::Statement query(_db, "SELECT sku, name, spec FROM items WHERE is_active = 1 ORDER BY name, id");
    QList<ItemLabel> labels;
    while (query.executeStep()) {
        ItemLabel label {
            QString::fromUtf8(query.getColumn(0).getText()), QString::fromUtf8(query.getColumn(1).getText())};
        // getText turns NULL into an empty text, so the test keeps a missing spec apart from a
        // blank one.
        if (!query.getColumn(2).isNull())
            label.spec = QString::fromUtf8(query.getColumn(2).getText());
        labels.append(std::move(label));
    }
    return labels;
}

QList<ItemListing> ItemRepository::list_listings()
{
    // There is no ORDER BY, so callers must not rely on the order of the rows. The column numbers
    // below follow this SELECT list.
    SQLite::Statement query(_db,
        "SELECT id, spec, unit, location, category_id, default_supplier_id, reorder_point, created_at"
        " FROM items WHERE is_active = 1");
    QList<ItemListing> listings;
    while (query.executeStep()) {
        listings.append({.id = query.getColumn(0).getInt64(),
            .spec = column_optional_text(query.getColumn(1)),
            .unit = column_text(query.getColumn(2)),
            .location = column_optional_text(query.getColumn(3)),
            .category_id = column_optional_int(query.getColumn(4)),
            .default_supplier_id = column_optional_int(query.getColumn(5)),
            .reorder_point = query.getColumn(6).getInt(),
            .created_at = column_optional_text(query.getColumn(7))});
    }
    return listings;
}

QList<Item> ItemRepository::list_by_ids(const QSet<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    // The ids travel as one JSON array in a single bound value, so the set needs no chunks as in
    // get_many. Inactive items are included, and the order is unspecified.
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id IN (SELECT value FROM json_each(?))");
    query.bind(1, id_array_json(ids));
    return all(query);
}

Item ItemRepository::update(const Item &item)
{
    if (!item.id)
        throw ValidationError(tr("更新的料件必須帶 id"));
    static constexpr const char *SQL
        = "UPDATE items SET sku = ?, name = ?, spec = ?, category_id = ?, default_supplier_id = ?, unit = ?,"
          " location = ?, reorder_point = ?, sale_warranty_days = ?, track_serial = ?, note = ?, is_active = ?"
          " WHERE id = ?";
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, SQL);
        bind_stored_fields(update, item);
        // The twelve stored fields take parameters 1 to 12, which leaves 13 for the id in the
        // WHERE clause.
        bind_value(update, 13, *item.id);
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的料件不存在"));
    });
    return *get(*item.id);
}

// The row stays, so get and get_by_sku still find the item, while search, the labels, the listings
// and list_all without include_inactive leave it out. An unknown id changes nothing and raises no
// error, unlike in update.
void ItemRepository::deactivate(qint64 item_id)
{
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, "UPDATE items SET is_active = 0 WHERE id = ?");
        bind_all(update, item_id);
        update.exec();
    });
}

}  // namespace tolvane
