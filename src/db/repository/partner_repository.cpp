/*
 * Stores partners, who may be suppliers, customers or both, and looks after the rows in other
 * tables that point to them. Reads share one SELECT and partner_from_row; writes run inside
 * in_write_scope, and those that return a partner read it back afterwards. A partner that is still
 * referenced can be deactivated or merged into another, but delete_ refuses it. Both delete_ and
 * merge depend on REFERENCES naming each column that holds a partner id.
 */
#include "db/repository/partner_repository.h"

#include "db/repository/mappers.h"
#include "db/repository/sql_values.h"
#include "db/repository/unit_of_work.h"
#include "models/errors.h"

#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>

namespace tolvane {

namespace {

// partner_from_row finds these by name, so their order is free but none may be left out.
constexpr const char *SQL_COLUMNS
    = "SELECT id, name, is_supplier, is_customer, code, tax_id, contact, phone, email, address, note,"
      " is_active, created_at, updated_at FROM partners";

// The columns that hold a partner id. The reference count, the delete guard
// and the merge all walk this one list, so a new reference belongs here.
struct Reference {
    // Takes one parameter, the partner's id.
    const char *count_sql;
    // Takes the new id first and the old one second; swapped, a merge would move the references
    // the wrong way.
    const char *move_sql;
};

// Entries stand for columns, not tables. A transaction that names the same partner as supplier and
// as customer therefore counts twice, both in reference_count and in the number merge returns.
constexpr std::array<Reference, 5> REFERENCES {{
    {"SELECT COUNT(*) FROM items WHERE default_supplier_id = ?",
        "UPDATE items SET default_supplier_id = ? WHERE default_supplier_id = ?"},
    {"SELECT COUNT(*) FROM inventory_transactions WHERE supplier_id = ?",
        "UPDATE inventory_transactions SET supplier_id = ? WHERE supplier_id = ?"},
    {"SELECT COUNT(*) FROM inventory_transactions WHERE customer_id = ?",
        "UPDATE inventory_transactions SET customer_id = ? WHERE customer_id = ?"},
    {"SELECT COUNT(*) FROM work_orders WHERE customer_id = ?",
        "UPDATE work_orders SET customer_id = ? WHERE customer_id = ?"},
    {"SELECT COUNT(*) FROM serial_units WHERE customer_id = ?",
        "UPDATE serial_units SET customer_id = ? WHERE customer_id = ?"},
}};

// Role names map to fixed column filters; the caller's text never reaches the SQL.
constexpr std::array<std::pair<const char *, const char *>, 2> ROLE_FILTERS {{
    {ROLE_SUPPLIER, "is_supplier = 1"},
    {ROLE_CUSTOMER, "is_customer = 1"},
}};

std::optional<Partner> first(SQLite::Statement &query)
{
    if (!query.executeStep())
        return std::nullopt;
    return partner_from_row(query);
}

// Fills parameters 1 to 11, in the order of the column lists in both add and update. A change to
// one of the three must be made in the others, or values land in the wrong columns.
void bind_stored_fields(SQLite::Statement &stmt, const Partner &p)
{
    bind_all(stmt, p.name, p.is_supplier, p.is_customer, p.code, p.tax_id, p.contact, p.phone, p.email, p.address,
        p.note, p.is_active);
}

}  // namespace

Partner PartnerRepository::add(const Partner &partner)
{
    if (!partner.is_supplier && !partner.is_customer)
        throw ValidationError(tr("往來對象至少要是供應商或客戶其中一種"));
    static constexpr const char *SQL
        = "INSERT INTO partners (name, is_supplier, is_customer, code, tax_id, contact, phone, email, address,"
          " note, is_active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const qint64 id = in_write_scope(_db, [&] {
        SQLite::Statement insert(_db, SQL);
        bind_stored_fields(insert, partner);
        insert.exec();
        return static_cast<qint64>(_db.getLastInsertRowid());
    });
    return *get(id);
}

std::optional<Partner> PartnerRepository::get(qint64 partner_id)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id = ?");
    bind_all(query, partner_id);
    return first(query);
}

// Names may repeat: the lowest id wins, and an inactive partner is found too.
std::optional<Partner> PartnerRepository::get_by_name(const QString &name)
{
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE name = ? ORDER BY id LIMIT 1");
    bind_all(query, name);
    return first(query);
}

// Roles are added to an existing partner and never taken away. An inactive match is returned as it
// is, without being reactivated.
Partner PartnerRepository::get_or_create(const QString &name, bool as_supplier, bool as_customer)
{
    // Only a faulty caller gets here; not translated.
    if (!as_supplier && !as_customer)
        throw ValidationError(QStringLiteral("get_or_create 必須指定至少一種角色"));
    const auto existing = get_by_name(name);
    if (!existing) {
        Partner fresh;
        fresh.name = name;
        fresh.is_supplier = as_supplier;
        fresh.is_customer = as_customer;
        return add(fresh);
    }
    // A role that was not asked for passes at once. For a stored supplier requested as customer,
    // the first half holds but the second fails, so the update below runs.
    if ((!as_supplier || existing->is_supplier) && (!as_customer || existing->is_customer))
        return *existing;
    // MAX keeps a role already held: stored 1 and requested 0 stays 1, while stored 0 and
    // requested 1 becomes 1.
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db,
            "UPDATE partners SET is_supplier = MAX(is_supplier, ?),"
            " is_customer = MAX(is_customer, ?) WHERE id = ?");
        bind_all(update, as_supplier, as_customer, *existing->id);
        update.exec();
    });
    return *get(*existing->id);
}

// Unknown ids are skipped, inactive partners are included and the order is not set.
QList<Partner> PartnerRepository::list_by_ids(const QSet<qint64> &ids)
{
    QList<Partner> partners;
    if (ids.isEmpty())
        return partners;
    // The ids travel as one JSON array in a single parameter, so the SQL stays the same for any
    // number of ids and does not run into SQLite's limit on parameters.
    SQLite::Statement query(_db, std::string(SQL_COLUMNS) + " WHERE id IN (SELECT value FROM json_each(?))");
    query.bind(1, id_array_json(ids));
    while (query.executeStep())
        partners.append(partner_from_row(query));
    return partners;
}

QList<Partner> PartnerRepository::list_all(const std::optional<QString> &role, bool include_inactive)
{
    // The conditions combine with AND: suppliers without the inactive ones give WHERE is_supplier
    // = 1 AND is_active = 1. With no role and inactive partners included there is no WHERE at all.
    QStringList filters;
    if (role) {
        const auto found = std::find_if(ROLE_FILTERS.begin(), ROLE_FILTERS.end(),
            [&](const auto &entry) { return *role == QLatin1StringView(entry.first); });
        // Only a faulty caller gets here; not translated.
        if (found == ROLE_FILTERS.end())
            throw ValidationError(QStringLiteral("未知的角色：%1").arg(*role));
        filters << QString::fromLatin1(found->second);
    }
    if (!include_inactive)
        filters << QStringLiteral("is_active = 1");
    std::string sql = SQL_COLUMNS;
    if (!filters.isEmpty())
        sql += " WHERE " + filters.join(QStringLiteral(" AND ")).toStdString();
    sql += " ORDER BY name, id";
    SQLite::Statement query(_db, sql);
    QList<Partner> partners;
    while (query.executeStep())
        partners.append(partner_from_row(query));
    return partners;
}

// Overwrites each editable field, is_active included, so pass a complete partner and not just the
// changes.
Partner PartnerRepository::update(const Partner &partner)
{
    if (!partner.id)
        throw ValidationError(tr("更新的往來對象必須帶 id"));
    if (!partner.is_supplier && !partner.is_customer)
        throw ValidationError(tr("往來對象至少要是供應商或客戶其中一種"));
    static constexpr const char *SQL
        = "UPDATE partners SET name = ?, is_supplier = ?, is_customer = ?, code = ?, tax_id = ?, contact = ?,"
          " phone = ?, email = ?, address = ?, note = ?, is_active = ? WHERE id = ?";
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, SQL);
        bind_stored_fields(update, partner);
        // The id follows the eleven stored fields, so a new field moves this position.
        bind_value(update, 12, *partner.id);
        // SQLite counts a matched row even if its values stay the same, so 0 means that no partner
        // has this id.
        if (update.exec() == 0)
            throw ValidationError(tr("要更新的往來對象不存在"));
    });
    return *get(*partner.id);
}

void PartnerRepository::deactivate(qint64 partner_id)
{
    set_active(partner_id, false);
}

void PartnerRepository::reactivate(qint64 partner_id)
{
    set_active(partner_id, true);
}

void PartnerRepository::set_active(qint64 partner_id, bool active)
{
    in_write_scope(_db, [&] {
        SQLite::Statement update(_db, "UPDATE partners SET is_active = ? WHERE id = ?");
        bind_all(update, active, partner_id);
        update.exec();
    });
}

qint64 PartnerRepository::reference_count(qint64 partner_id)
{
    qint64 total = 0;
    for (const Reference &reference : REFERENCES) {
        SQLite::Statement query(_db, reference.count_sql);
        bind_all(query, partner_id);
        // COUNT yields one row even when nothing matches, so the result of the step needs no
        // check.
        query.executeStep();
        total += query.getColumn(0).getInt64();
    }
    return total;
}

void PartnerRepository::delete_(qint64 partner_id)
{
    // The count runs in the same scope as the delete, which keeps the check and the removal
    // together.
    in_write_scope(_db, [&] {
        if (reference_count(partner_id) > 0)
            throw ValidationError(tr("此往來對象已有交易或被料件參照，無法刪除（請改用「停用」）"));
        SQLite::Statement remove(_db, "DELETE FROM partners WHERE id = ?");
        bind_all(remove, partner_id);
        remove.exec();
    });
}

// Moves the references from source to target, adds the source's roles to the target and deletes
// the source. The source's other fields, such as phone and note, are not carried over.
qint64 PartnerRepository::merge(qint64 source_id, qint64 target_id)
{
    // With equal ids the moves would change nothing and the final delete would remove the partner
    // itself.
    if (source_id == target_id)
        throw ValidationError(tr("來源與目標往來對象不可相同"));
    return in_write_scope(_db, [&] {
        // Loaded up front because its roles are needed further down.
        const auto source = get(source_id);
        if (!source || !get(target_id))
            throw ValidationError(tr("要合併的往來對象不存在（可能已被刪除）"));
        qint64 moved = 0;
        for (const Reference &reference : REFERENCES) {
            SQLite::Statement move(_db, reference.move_sql);
            bind_all(move, target_id, source_id);
            moved += move.exec();
        }
        // Without this the target could hold references for a role it lacks: a supplier that takes
        // over a customer's work orders must become both.
        SQLite::Statement roles(_db,
            "UPDATE partners SET is_supplier = MAX(is_supplier, ?),"
            " is_customer = MAX(is_customer, ?) WHERE id = ?");
        bind_all(roles, source->is_supplier, source->is_customer, target_id);
        roles.exec();
        // Comes last, when no listed column points to the source any more, so the guard in delete_
        // is not needed.
        SQLite::Statement remove(_db, "DELETE FROM partners WHERE id = ?");
        bind_all(remove, source_id);
        remove.exec();
        return moved;
    });
}

}  // namespace tolvane
