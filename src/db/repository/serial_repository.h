#pragma once

#include "models/records.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace SQLite {
class Database;
}

namespace tolvane {

// Serial-numbered units (serial number or IMEI), one row per physical unit,
// from purchase to sale or scrapping. A serial number is unique over every
// item and status, so a scan finds at most one unit.
class SerialRepository {
    Q_DECLARE_TR_FUNCTIONS(SerialRepository)

public:
    explicit SerialRepository(SQLite::Database &db)
        : _db(db)
    {
    }

    // Stores one in-stock unit under the trimmed number. Throws ValidationError
    // for a blank number or one that exists already; other database refusals
    // (an unknown item) pass on unchanged.
    ItemSerial add(qint64 item_id, const QString &serial_no, std::optional<qint64> purchase_txn_id = std::nullopt,
        const std::optional<QString> &note = std::nullopt);
    // add() for each number in order; the first failure ends the run and is
    // passed on, the units before it staying stored.
    QList<ItemSerial> add_many(
        qint64 item_id, const QStringList &serial_nos, std::optional<qint64> purchase_txn_id = std::nullopt);
    std::optional<ItemSerial> get(qint64 serial_id);
    // The scan lookup: the given text is trimmed first.
    std::optional<ItemSerial> get_by_serial(const QString &serial_no);
    // Newest first; only units of status when given.
    QList<ItemSerial> list_by_item(qint64 item_id, const std::optional<QString> &status = std::nullopt);
    QList<ItemSerial> list_in_stock(qint64 item_id);
    // mark_sold and mark_scrapped take a stored unit's id (ValidationError otherwise)
    // and do not check the current status.
    // Status "sold"; each value replaces the stored one, an absent value clearing it.
    ItemSerial mark_sold(qint64 serial_id, std::optional<qint64> sale_txn_id = std::nullopt,
        std::optional<qint64> customer_id = std::nullopt, const std::optional<QString> &sold_at = std::nullopt);
    // Status "scrapped"; any sale data stays.
    ItemSerial mark_scrapped(qint64 serial_id);
    qint64 count_in_stock(qint64 item_id);

private:
    SQLite::Database &_db;
};

}  // namespace tolvane
