-- A database as version 11 left it: suppliers and customers in separate
-- tables, work orders pointing at customers, and a ledger with sales but no
-- warehouse and no cost snapshots. Suppliers and categories have no codes
-- yet; photos belong to work orders only.
PRAGMA user_version = 11;

CREATE TABLE categories (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE suppliers (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    contact     TEXT,
    phone       TEXT,
    note        TEXT,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE customers (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL UNIQUE,
    contact     TEXT,
    phone       TEXT,
    email       TEXT,
    address     TEXT,
    tax_id      TEXT,
    note        TEXT,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE items (
    id                   INTEGER PRIMARY KEY,
    sku                  TEXT NOT NULL UNIQUE,
    name                 TEXT NOT NULL,
    spec                 TEXT,
    category_id          INTEGER REFERENCES categories(id),
    default_supplier_id  INTEGER REFERENCES suppliers(id),
    unit                 TEXT NOT NULL DEFAULT '個',
    location             TEXT,
    reorder_point        INTEGER NOT NULL DEFAULT 0 CHECK (reorder_point >= 0),
    note                 TEXT,
    is_active            INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE work_orders (
    id              INTEGER PRIMARY KEY,
    order_no        TEXT NOT NULL UNIQUE,
    customer_id     INTEGER REFERENCES customers(id),
    device          TEXT,
    fault           TEXT,
    status          TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'repairing', 'closed')),
    labor_cost      REAL NOT NULL DEFAULT 0,
    imei            TEXT,
    warranty_days   INTEGER NOT NULL DEFAULT 0,
    warranty_start  TEXT,
    note            TEXT,
    created_at      TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at      TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE inventory_transactions (
    id               INTEGER PRIMARY KEY,
    item_id          INTEGER NOT NULL REFERENCES items(id),
    txn_type         TEXT NOT NULL CHECK (txn_type IN ('purchase', 'sale', 'adjust', 'scrap')),
    quantity         INTEGER NOT NULL CHECK (quantity <> 0),
    unit_cost        REAL CHECK (unit_cost IS NULL OR unit_cost >= 0),
    unit_sell_price  REAL CHECK (unit_sell_price IS NULL OR unit_sell_price >= 0),
    supplier_id      INTEGER REFERENCES suppliers(id),
    reference_no     TEXT,
    work_order_id    INTEGER REFERENCES work_orders(id),
    customer_id      INTEGER REFERENCES customers(id),
    reason           TEXT,
    operator         TEXT,
    txn_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    created_at       TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE attachments (
    id             INTEGER PRIMARY KEY AUTOINCREMENT,
    work_order_id  INTEGER NOT NULL REFERENCES work_orders(id) ON DELETE CASCADE,
    file_path      TEXT NOT NULL,
    caption        TEXT,
    created_at     TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE VIEW v_current_stock AS
SELECT i.id AS item_id, i.sku AS sku, i.name AS name, i.spec AS spec, i.unit AS unit,
       i.location AS location, i.category_id AS category_id, i.reorder_point AS reorder_point,
       COALESCE((SELECT SUM(t.quantity) FROM inventory_transactions AS t WHERE t.item_id = i.id), 0) AS stock_qty
FROM items AS i
WHERE i.is_active = 1;

CREATE VIEW v_low_stock AS
SELECT item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty
FROM v_current_stock
WHERE stock_qty <= reorder_point;

CREATE TRIGGER trg_items_updated_at AFTER UPDATE ON items FOR EACH ROW
BEGIN
    UPDATE items SET updated_at = datetime('now', 'localtime') WHERE id = NEW.id;
END;

CREATE TRIGGER trg_work_orders_updated_at AFTER UPDATE ON work_orders FOR EACH ROW
BEGIN
    UPDATE work_orders SET updated_at = datetime('now', 'localtime') WHERE id = NEW.id;
END;

CREATE INDEX idx_items_category ON items(category_id);
CREATE INDEX idx_txn_item ON inventory_transactions(item_id);
CREATE INDEX idx_txn_item_type ON inventory_transactions(item_id, txn_type, txn_at);
CREATE INDEX idx_txn_at ON inventory_transactions(txn_at);
CREATE INDEX idx_txn_type ON inventory_transactions(txn_type);
CREATE INDEX idx_txn_work_order ON inventory_transactions(work_order_id);
CREATE INDEX idx_attachments_work_order ON attachments(work_order_id);

INSERT INTO categories (id, name, created_at) VALUES (1, '螢幕', '2021-06-01 09:00:00');

-- Two suppliers also buy from the shop under the same name (customers 1, 2).
INSERT INTO suppliers (id, name, contact, phone, note, is_active, created_at) VALUES
    (1, '大盛通訊', '陳經理', NULL, NULL, 1, '2021-06-01 09:10:00'),
    (2, '舊料行', '', '04-2222-3333', '停止往來', 0, '2021-06-01 09:20:00'),
    (3, '永豐零件', '林小姐', '07-1234-5678', NULL, 1, '2021-06-01 09:30:00');

INSERT INTO customers (id, name, contact, phone, email, address, tax_id, note, is_active, created_at, updated_at)
VALUES
    (1, '大盛通訊', '陳小姐', '0912-000-111', 'ds@example.com', NULL, '12345678', '同業', 0,
     '2021-07-01 10:00:00', '2021-07-02 10:00:00'),
    (2, '舊料行', '林先生', '0922-333-444', NULL, '台中市', NULL, '再次往來', 1,
     '2021-07-03 10:00:00', '2021-07-03 10:00:00'),
    (3, '王小明', NULL, '0933-111-222', NULL, NULL, NULL, NULL, 1,
     '2021-07-04 10:00:00', '2021-07-05 10:00:00'),
    (4, '陳阿姨', NULL, '0955-666-777', NULL, '高雄市', NULL, NULL, 0,
     '2021-07-06 10:00:00', '2021-07-06 10:00:00');

INSERT INTO items (id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point, note,
                   is_active, created_at, updated_at) VALUES
    (1, 'LCD-IP12', 'iPhone 12 螢幕', NULL, 1, 3, '片', 'A-02', 1, NULL, 1,
     '2021-08-01 10:00:00', '2021-08-01 10:00:00'),
    (2, 'GLS-IP12', 'iPhone 12 保護貼', NULL, NULL, 1, '張', NULL, 0, NULL, 1,
     '2021-08-01 10:10:00', '2021-08-01 10:10:00');

INSERT INTO work_orders (id, order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days,
                         warranty_start, note, created_at, updated_at) VALUES
    (1, 'WO-2108-001', 3, 'iPhone 12', '螢幕破裂', 'closed', 800, '356789012345678', 90, '2021-08-20', NULL,
     '2021-08-18 10:00:00', '2021-08-20 17:00:00'),
    (2, 'WO-2108-002', 4, 'iPhone 12', '觸控失靈', 'open', 0, NULL, 0, NULL, NULL,
     '2021-08-21 10:00:00', '2021-08-21 10:00:00'),
    (3, 'WO-2108-003', 1, 'iPad Air', '換螢幕', 'repairing', 1200, NULL, 30, NULL, '同業代修',
     '2021-08-22 10:00:00', '2021-08-23 09:00:00'),
    (4, 'WO-2108-004', NULL, NULL, NULL, 'open', 0, NULL, 0, NULL, NULL,
     '2021-08-24 10:00:00', '2021-08-24 10:00:00');

-- Item 1 is the classic example: buy 10 at 5, sell 4, buy 10 at 8, sell 2
-- and 1 more. Item 2: a free lot (cost 0) lowers the average to 2.5. Row 5
-- names a customer that no longer exists.
INSERT INTO inventory_transactions (id, item_id, txn_type, quantity, unit_cost, unit_sell_price, supplier_id,
                                    reference_no, work_order_id, customer_id, reason, operator, txn_at, created_at)
VALUES
    (1, 1, 'purchase', 10, 5, 9, 3, 'PO-101', NULL, NULL, NULL, '阿志', '2021-08-02 10:00:00', '2021-08-02 10:00:00'),
    (2, 1, 'sale', -4, NULL, 10, NULL, 'S-101', 1, 3, NULL, '阿志', '2021-08-20 16:00:00', '2021-08-20 16:00:00'),
    (3, 1, 'purchase', 10, 8, 12, 3, 'PO-102', NULL, NULL, NULL, '阿志', '2021-08-25 10:00:00', '2021-08-25 10:00:00'),
    (4, 1, 'sale', -2, NULL, 12, NULL, 'S-102', NULL, 4, NULL, NULL, '2021-08-26 10:00:00', '2021-08-26 10:00:00'),
    (5, 1, 'sale', -1, NULL, 12, NULL, 'S-103', NULL, 9, NULL, NULL, '2021-08-27 10:00:00', '2021-08-27 10:00:00'),
    (6, 2, 'purchase', 1, 10, NULL, 1, NULL, NULL, NULL, NULL, NULL, '2021-08-02 11:00:00', '2021-08-02 11:00:00'),
    (7, 2, 'purchase', 3, 0, NULL, 1, NULL, NULL, NULL, '贈品', NULL, '2021-08-03 11:00:00', '2021-08-03 11:00:00'),
    (8, 2, 'sale', -2, NULL, 150, NULL, 'S-104', 3, 1, NULL, NULL, '2021-08-23 09:00:00', '2021-08-23 09:00:00');

INSERT INTO attachments (id, work_order_id, file_path, caption, created_at) VALUES
    (1, 1, 'work_orders/1/before.jpg', '維修前', '2021-08-18 10:05:00'),
    (2, 3, 'work_orders/3/a.jpg', NULL, '2021-08-22 10:05:00');
