-- A database as version 5 left it: a barcode kind per item, a ledger without
-- warehouses, customers typed as free text on work orders, and the stock
-- views of that time: they carry the barcode kind, list retired items too,
-- and leave an item without ledger rows at a null stock.
PRAGMA user_version = 5;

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

CREATE VIEW v_current_stock AS
SELECT i.id AS item_id, i.sku AS sku, i.name AS name, i.spec AS spec, i.unit AS unit,
       i.location AS location, i.category_id AS category_id, i.reorder_point AS reorder_point,
       i.barcode_type AS barcode_type, SUM(t.quantity) AS stock_qty
FROM items AS i
LEFT JOIN inventory_transactions AS t ON t.item_id = i.id
GROUP BY i.id;

CREATE VIEW v_low_stock AS
SELECT item_id, sku, name, spec, unit, location, category_id, reorder_point, barcode_type, stock_qty
FROM v_current_stock
WHERE reorder_point > 0 AND stock_qty <= reorder_point;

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

INSERT INTO categories (id, name, created_at) VALUES (1, '螢幕', '2020-09-01 09:00:00');

INSERT INTO suppliers (id, name, contact, phone, note, is_active, created_at) VALUES
    (1, '大盛通訊', '陳經理', '02-2345-6789', NULL, 1, '2020-09-01 09:10:00');

-- Item 2 is retired; item 3 was never bought.
INSERT INTO items (id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,
                   barcode_type, note, is_active, created_at, updated_at) VALUES
    (1, 'LCD-IP8', 'iPhone 8 螢幕', NULL, 1, 1, '片', 'A-01', 3, 'qr', NULL, 1,
     '2020-09-05 10:00:00', '2020-09-05 10:00:00'),
    (2, 'LCD-IP6', 'iPhone 6 螢幕', NULL, 1, 1, '片', NULL, 0, 'code128', NULL, 0,
     '2020-09-05 10:05:00', '2020-09-05 10:05:00'),
    (3, 'BAT-IP8', 'iPhone 8 電池', NULL, NULL, NULL, '個', NULL, 2, 'code128', NULL, 1,
     '2020-09-05 10:10:00', '2020-09-05 10:10:00');

INSERT INTO inventory_transactions (id, item_id, txn_type, quantity, unit_cost, supplier_id, reference_no,
                                    reason, operator, txn_at, created_at) VALUES
    (1, 1, 'purchase', 5, 800, 1, 'PO-001', NULL, NULL, '2020-10-01 10:00:00', '2020-10-01 10:00:00'),
    (2, 1, 'sale', -3, NULL, NULL, 'S-001', NULL, NULL, '2020-10-02 10:00:00', '2020-10-02 10:00:00'),
    (3, 2, 'purchase', 2, 500, 1, 'PO-002', NULL, NULL, '2020-10-03 10:00:00', '2020-10-03 10:00:00');

INSERT INTO work_orders (id, order_no, customer, device, fault, status, note, created_at, updated_at) VALUES
    (1, 'WO-2010-001', '王小明', 'iPhone 8', '螢幕破裂', 'closed', NULL,
     '2020-10-10 10:00:00', '2020-10-11 15:00:00');
