-- A database as version 7 left it: no warehouses, a ledger whose types know
-- no transfer and that has no warehouse, work-order, customer or sell-price
-- columns, customers typed as free text on work orders, suppliers and
-- categories without codes, a barcode kind per item, and photos that belong
-- to work orders only.
PRAGMA user_version = 7;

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
    barcode_type         TEXT NOT NULL DEFAULT 'code128' CHECK (barcode_type IN ('code128', 'qr')),
    note                 TEXT,
    is_active            INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE inventory_transactions (
    id            INTEGER PRIMARY KEY,
    item_id       INTEGER NOT NULL REFERENCES items(id),
    txn_type      TEXT NOT NULL CHECK (txn_type IN ('purchase', 'sale', 'adjust', 'scrap')),
    quantity      INTEGER NOT NULL CHECK (quantity <> 0),
    unit_cost     REAL CHECK (unit_cost IS NULL OR unit_cost >= 0),
    supplier_id   INTEGER REFERENCES suppliers(id),
    reference_no  TEXT,
    reason        TEXT,
    operator      TEXT,
    txn_at        TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    created_at    TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE work_orders (
    id          INTEGER PRIMARY KEY,
    order_no    TEXT NOT NULL UNIQUE,
    customer    TEXT,
    device      TEXT,
    fault       TEXT,
    status      TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'repairing', 'closed')),
    note        TEXT,
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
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
CREATE INDEX idx_txn_at ON inventory_transactions(txn_at);
CREATE INDEX idx_attachments_work_order ON attachments(work_order_id);

INSERT INTO categories (id, name, created_at) VALUES
    (1, '螢幕', '2021-03-01 09:00:00'),
    (2, '電池', '2021-03-01 09:01:00');

INSERT INTO suppliers (id, name, contact, phone, note, is_active, created_at) VALUES
    (1, '大盛通訊', '陳經理', '02-2345-6789', NULL, 1, '2021-03-01 09:10:00'),
    (2, '舊料行', NULL, NULL, '停止往來', 0, '2021-03-02 10:00:00');

INSERT INTO items (id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,
                   barcode_type, note, is_active, created_at, updated_at) VALUES
    (1, 'LCD-IP11', 'iPhone 11 螢幕', 'OEM', 1, 1, '片', 'A-01', 2, 'qr', NULL, 1,
     '2021-03-05 10:00:00', '2021-03-06 11:00:00'),
    (2, 'BAT-IP8', 'iPhone 8 電池', NULL, 2, 2, '個', NULL, 0, 'code128', '', 1,
     '2021-03-05 10:05:00', '2021-03-05 10:05:00');

-- Item 1 is the classic example: buy 10 at 5, sell 4, buy 10 at 8, sell 2.
-- Item 2 was sold before it was ever bought (row 9, written last but dated
-- first), and has stocktake rows of both signs at one moment.
INSERT INTO inventory_transactions (id, item_id, txn_type, quantity, unit_cost, supplier_id, reference_no,
                                    reason, operator, txn_at, created_at) VALUES
    (1, 1, 'purchase', 10, 5, 1, 'PO-001', NULL, '阿志', '2021-04-01 10:00:00', '2021-04-01 10:00:00'),
    (2, 1, 'sale', -4, NULL, NULL, 'S-001', NULL, '阿志', '2021-04-02 10:00:00', '2021-04-02 10:00:00'),
    (3, 1, 'purchase', 10, 8, 1, 'PO-002', NULL, '阿志', '2021-04-03 10:00:00', '2021-04-03 10:00:00'),
    (4, 1, 'sale', -2, NULL, NULL, 'S-002', NULL, '阿志', '2021-04-04 10:00:00', '2021-04-04 10:00:00'),
    (5, 2, 'purchase', 5, 12, 2, 'PO-003', NULL, NULL, '2021-04-05 10:00:00', '2021-04-05 10:00:00'),
    (6, 2, 'adjust', 1, NULL, NULL, NULL, '盤盈', NULL, '2021-04-06 10:00:00', '2021-04-06 10:00:00'),
    (7, 2, 'adjust', -1, NULL, NULL, NULL, '盤虧', NULL, '2021-04-06 10:00:00', '2021-04-06 10:00:00'),
    (8, 2, 'scrap', -1, NULL, NULL, NULL, '膨脹', NULL, '2021-04-07 10:00:00', '2021-04-07 10:00:00'),
    (9, 2, 'sale', -3, NULL, NULL, 'S-003', '補登', NULL, '2021-04-01 09:00:00', '2021-04-08 10:00:00');

-- Two orders name the same customer; one names a supplier; two name nobody.
INSERT INTO work_orders (id, order_no, customer, device, fault, status, note, created_at, updated_at) VALUES
    (1, 'WO-2104-001', '王小明', 'iPhone 11', '螢幕破裂', 'closed', NULL,
     '2021-04-10 10:00:00', '2021-04-11 15:00:00'),
    (2, 'WO-2104-002', '李大華', 'iPad 7', '無法充電', 'repairing', NULL,
     '2021-04-12 10:00:00', '2021-04-12 10:30:00'),
    (3, 'WO-2104-003', '王小明', 'iPhone 8', '電池老化', 'open', '第二支',
     '2021-04-13 10:00:00', '2021-04-13 10:00:00'),
    (4, 'WO-2104-004', '', 'Galaxy S10', NULL, 'open', NULL, '2021-04-14 10:00:00', '2021-04-14 10:00:00'),
    (5, 'WO-2104-005', NULL, NULL, NULL, 'open', NULL, '2021-04-15 10:00:00', '2021-04-15 10:00:00'),
    (6, 'WO-2104-006', '大盛通訊', 'iPhone X', '進水', 'closed', NULL,
     '2021-04-16 10:00:00', '2021-04-16 18:00:00');

-- Photos 3 and 5 were removed; their ids must never come back.
INSERT INTO attachments (id, work_order_id, file_path, caption, created_at) VALUES
    (1, 1, 'work_orders/1/a.jpg', '進件', '2021-04-10 10:05:00'),
    (2, 1, 'work_orders/1/b.jpg', NULL, '2021-04-10 10:06:00'),
    (3, 2, 'work_orders/2/a.jpg', NULL, '2021-04-12 10:05:00'),
    (4, 3, 'work_orders/3/a.jpg', '背蓋', '2021-04-13 10:05:00'),
    (5, 3, 'work_orders/3/b.jpg', NULL, '2021-04-13 10:06:00');
DELETE FROM attachments WHERE id IN (3, 5);
