-- Run on a new current database, this takes it back to how version 19 left
-- it: partners already folded, photos owned by a work order or a ledger row
-- (no item owner yet, no indexes on the later owners).
DROP INDEX idx_attachments_txn;
DROP INDEX idx_attachments_item;
DROP TABLE attachments;
DELETE FROM sqlite_sequence WHERE name = 'attachments';

CREATE TABLE attachments (
    id                        INTEGER PRIMARY KEY AUTOINCREMENT,
    work_order_id             INTEGER REFERENCES work_orders(id) ON DELETE CASCADE,
    inventory_transaction_id  INTEGER REFERENCES inventory_transactions(id) ON DELETE CASCADE,
    file_path                 TEXT NOT NULL,
    caption                   TEXT,
    created_at                TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    CHECK ((work_order_id IS NULL) <> (inventory_transaction_id IS NULL))
);
CREATE INDEX idx_attachments_work_order ON attachments(work_order_id);

PRAGMA user_version = 19;

INSERT INTO partners (id, name, is_supplier, is_customer, code, is_active, created_at, updated_at)
VALUES (1, '大盛通訊', 1, 1, 'DS', 1, '2023-01-01 09:00:00', '2023-01-01 09:00:00');
INSERT INTO items (id, sku, name, default_supplier_id, created_at, updated_at)
VALUES (1, 'LCD-IP14', 'iPhone 14 螢幕', 1, '2023-02-01 10:00:00', '2023-02-01 10:00:00');
INSERT INTO work_orders (id, order_no, customer_id, created_at, updated_at)
VALUES (1, 'WO-2303-001', 1, '2023-03-01 10:00:00', '2023-03-01 10:00:00');
INSERT INTO inventory_transactions (id, item_id, txn_type, quantity, unit_cost, supplier_id, txn_at, created_at,
                                    warehouse_id)
VALUES (1, 1, 'purchase', 3, 1200, 1, '2023-02-01 10:00:00', '2023-02-01 10:00:00', 1);

-- Photo 2 was removed; its id must never come back.
INSERT INTO attachments (id, work_order_id, inventory_transaction_id, file_path, caption, created_at) VALUES
    (1, 1, NULL, 'work_orders/1/a.jpg', '進件', '2023-03-01 10:05:00'),
    (2, 1, NULL, 'work_orders/1/b.jpg', NULL, '2023-03-01 10:06:00'),
    (3, NULL, 1, 'transactions/1/a.jpg', '到貨', '2023-02-01 10:05:00');
DELETE FROM attachments WHERE id = 2;
