#pragma once

#include "models/records.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// Role names accepted by PartnerRepository::list_all.
inline constexpr char ROLE_SUPPLIER[] = "supplier";
inline constexpr char ROLE_CUSTOMER[] = "customer";

// Suppliers and customers in one register; a role is a flag on the partner,
// and every partner holds at least one. Partners that anything refers to are
// retired, not deleted, or merged into another partner.
class PartnerRepository {
    Q_DECLARE_TR_FUNCTIONS(PartnerRepository)

public:
    explicit PartnerRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    Partner add(const Partner &partner);
    std::optional<Partner> get(qint64 partner_id);
    // Exact name, active or retired; the lowest id when several share it.
    std::optional<Partner> get_by_name(const QString &name);
    // The partner of this name holding at least the asked roles: created, or
    // given the missing roles. Callers trim the name first. A retired partner
    // stays retired.
    Partner get_or_create(const QString &name, bool as_supplier = false, bool as_customer = false);
    // By name (code-point order); role is ROLE_SUPPLIER or ROLE_CUSTOMER.
    QList<Partner> list_all(const std::optional<QString> &role = std::nullopt, bool include_inactive = false);
    // The partners of these ids, active or retired, in one query; unknown ids are skipped.
    QList<Partner> list_by_ids(const QSet<qint64> &ids);
    // Throws ValidationError without an id, without a role, or when no stored partner has the id.
    Partner update(const Partner &partner);
    // Unknown ids change nothing.
    void deactivate(qint64 partner_id);
    void reactivate(qint64 partner_id);
    // Rows naming the partner over all referencing columns; a ledger row naming
    // it as supplier and customer counts twice.
    qint64 reference_count(qint64 partner_id);
    // Refused while reference_count is above 0; an unknown id deletes nothing.
    void delete_(qint64 partner_id);
    // Moves every reference from source to target, gives the target the
    // source's roles and deletes the source, all in one transaction. Returns
    // the number of references moved.
    qint64 merge(qint64 source_id, qint64 target_id);

private:
    void set_active(qint64 partner_id, bool active);

    SQLite::Database &_db;
};

}  // namespace tolvane
