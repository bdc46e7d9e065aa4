/*
 * Supports the partner screen tests in two ways: timers that answer modal boxes, and a fixture
 * that seeds the database. A test starts answer_next_modal before the click that opens a box, and
 * its callback can use answer_confirm to close the box so that the blocked click returns. Partners
 * are created through the repository, while items, orders and stock movements are inserted
 * directly; the ids returned link one row to the next.
 */
#pragma once

#include "db/repository/repo_fixture.h"
#include "db/repository/sql_values.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

namespace tolvane::test {

// Answers the next modal widget (a confirm box or a dialog) once it is up.
// Keep the returned timer alive until the modal call has returned.
inline std::unique_ptr<QTimer> answer_next_modal(std::function<void(QWidget *)> answer)
{
    auto poll = std::make_unique<QTimer>();
    // A modal box runs its own event loop inside the caller's click(), so this timer keeps firing
    // there every 5 ms until it sees the box.
    poll->setInterval(5);
    QTimer *raw = poll.get();
    // The timer is also the connection's context object, so destroying it early cancels the
    // pending answer.
    QObject::connect(raw, &QTimer::timeout, raw, [raw, answer = std::move(answer)] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before answering, because the answer may itself run an event loop and
            // another tick would then answer a second time.
            raw->stop();
            answer(modal);
        }
    });
    poll->start();
    return poll;
}

// Clicks the red confirm button of a confirm box, or its cancel button.
inline void answer_confirm(QWidget *modal, bool yes)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr);
    if (yes)
        box->findChild<QPushButton *>(QStringLiteral("dangerButton"))->click();
    else
        box->reject();
}

// Partners, items and ledger rows written with plain SQL, so the screens'
// tests set up exactly the references they need.
class PartnerScreenTest : public RepoTest {
protected:
    Partner partner(const QString &name, bool supplier, bool customer, bool active = true)
    {
        Partner p;
        p.name = name;
        p.is_supplier = supplier;
        p.is_customer = customer;
        Partner stored = repos().partner.add(p);
        if (!active) {
            repos().partner.deactivate(*stored.id);
            // Read again so that the returned copy carries the inactive flag; the one from add()
            // predates the change.
            stored = *repos().partner.get(*stored.id);
        }
        return stored;
    }

    qint64 add_item(const QString &sku, const QString &name, int warranty_days = 0,
        std::optional<qint64> supplier_id = std::nullopt)
    {
        return insert("INSERT INTO items (sku, name, sale_warranty_days, default_supplier_id) VALUES (?, ?, ?, ?)", sku,
            name, warranty_days, supplier_id);
    }

    qint64 add_sale(qint64 item_id, qint64 customer_id, int quantity, std::optional<double> price, const QString &at)
    {
        // Sales are stored as negative quantities: selling 3 writes -3, whereas add_purchase
        // writes 3 as given. Callers pass a positive number to both. The subquery picks an
        // existing warehouse, so one must already be in the database.
        return insert("INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_sell_price, customer_id,"
                      " txn_at, warehouse_id) VALUES (?, 'sale', ?, ?, ?, ?, (SELECT id FROM warehouses LIMIT 1))",
            item_id, -quantity, price, customer_id, at);
    }

    qint64 add_purchase(qint64 item_id, qint64 supplier_id, int quantity, std::optional<double> cost, const QString &at)
    {
        return insert("INSERT INTO inventory_transactions (item_id, txn_type, quantity, unit_cost, supplier_id,"
                      " txn_at, warehouse_id) VALUES (?, 'purchase', ?, ?, ?, ?, (SELECT id FROM warehouses LIMIT 1))",
            item_id, quantity, cost, supplier_id, at);
    }

    qint64 add_order(const QString &order_no, qint64 customer_id, const QString &device = {})
    {
        // An empty device is passed on as no value instead of an empty string.
        return insert("INSERT INTO work_orders (order_no, customer_id, device) VALUES (?, ?, ?)", order_no, customer_id,
            device.isEmpty() ? std::optional<QString>() : std::optional<QString>(device));
    }

    qint64 count(const char *sql, qint64 id)
    {
        // Expects a query with one placeholder and a number in its first column. SELECT COUNT(*)
        // fits, since it yields a row even when nothing matches.
        SQLite::Statement stmt(db(), sql);
        bind_all(stmt, id);
        stmt.executeStep();
        return stmt.getColumn(0).getInt64();
    }

private:
    // Values are bound in argument order, so they must follow the order of the placeholders in the
    // SQL.
    template <typename... Values> qint64 insert(const char *sql, const Values &...values)
    {
        SQLite::Statement stmt(db(), sql);
        bind_all(stmt, values...);
        stmt.exec();
        // Belongs to the connection, so it has to be read before another insert runs on it.
        return db().getLastInsertRowid();
    }
};

}  // namespace tolvane::test
