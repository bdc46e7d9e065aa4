-- A database as a new installation of version 16 had it: warehouses, cost
-- snapshots and serial units, but suppliers and customers still in separate
-- tables that items, the ledger, work orders and serial units reference, and
-- photos that belong to work orders only.
PRAGMA user_version = 16;

CREATE TABLE categories (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    code        TEXT,
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE suppliers (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    code        TEXT,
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

CREATE TABLE warehouses (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL UNIQUE,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    is_default  INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),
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
    sale_warranty_days   INTEGER NOT NULL DEFAULT 0 CHECK (sale_warranty_days >= 0),
    track_serial         INTEGER NOT NULL DEFAULT 0 CHECK (track_serial IN (0, 1)),
    note                 TEXT,
    is_active            INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE inventory_transactions (
    id               INTEGER PRIMARY KEY,
    item_id          INTEGER NOT NULL REFERENCES items(id),
    txn_type         TEXT NOT NULL
                     CHECK (txn_type IN ('purchase', 'sale', 'adjust', 'scrap', 'transfer')),
    quantity         INTEGER NOT NULL CHECK (quantity <> 0),
    unit_cost        REAL CHECK (unit_cost IS NULL OR unit_cost >= 0),
    unit_sell_price  REAL CHECK (unit_sell_price IS NULL OR unit_sell_price >= 0),
    cogs_unit        REAL CHECK (cogs_unit IS NULL OR cogs_unit >= 0),
    supplier_id      INTEGER REFERENCES suppliers(id),
    reference_no     TEXT,
    work_order_id    INTEGER REFERENCES work_orders(id),
    customer_id      INTEGER REFERENCES customers(id),
    reason           TEXT,
    operator         TEXT,
    txn_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    created_at       TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    warehouse_id     INTEGER REFERENCES warehouses(id)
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

CREATE TABLE serial_units (
    id               INTEGER PRIMARY KEY,
    item_id          INTEGER NOT NULL REFERENCES items(id),
    serial_no        TEXT NOT NULL UNIQUE,
    status           TEXT NOT NULL DEFAULT 'in_stock' CHECK (status IN ('in_stock', 'sold', 'scrapped')),
    purchase_txn_id  INTEGER REFERENCES inventory_transactions(id),
    sale_txn_id      INTEGER REFERENCES inventory_transactions(id),
    customer_id      INTEGER REFERENCES customers(id),
    sold_at          TEXT,
    received_at      TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    note             TEXT
);

CREATE TABLE attachments (
    id             INTEGER PRIMARY KEY AUTOINCREMENT,
    work_order_id  INTEGER NOT NULL REFERENCES work_orders(id) ON DELETE CASCADE,
    file_path      TEXT NOT NULL,
    caption        TEXT,
    created_at     TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE label_specs (
    id               INTEGER PRIMARY KEY,
    name             TEXT NOT NULL,
    page_width_mm    REAL NOT NULL,
    page_height_mm   REAL NOT NULL,
    label_width_mm   REAL NOT NULL,
    label_height_mm  REAL NOT NULL,
    columns          INTEGER NOT NULL,
    rows             INTEGER NOT NULL,
    margin_top_mm    REAL NOT NULL,
    margin_left_mm   REAL NOT NULL,
    gap_x_mm         REAL NOT NULL,
    gap_y_mm         REAL NOT NULL,
    created_at       TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE field_options (
    id     INTEGER PRIMARY KEY,
    field  TEXT NOT NULL,
    value  TEXT NOT NULL,
    UNIQUE (field, value)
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

CREATE VIEW v_stock_by_warehouse AS
SELECT t.warehouse_id AS warehouse_id, i.id AS item_id, i.sku AS sku, i.name AS name,
       SUM(t.quantity) AS stock_qty
FROM inventory_transactions AS t
JOIN items AS i ON i.id = t.item_id
WHERE i.is_active = 1
GROUP BY t.warehouse_id, i.id;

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
CREATE INDEX idx_txn_warehouse ON inventory_transactions(warehouse_id);
CREATE INDEX idx_txn_work_order ON inventory_transactions(work_order_id);
CREATE INDEX idx_serial_item ON serial_units(item_id);
CREATE INDEX idx_attachments_work_order ON attachments(work_order_id);

INSERT INTO categories (id, name, code, created_at) VALUES (1, '螢幕', 'LCD', '2022-01-01 09:00:00');

INSERT INTO suppliers (id, name, code, contact, phone, note, is_active, created_at) VALUES
    (1, 'ACE 零件', 'ACE', '張先生', '02-8888-0000', NULL, 1, '2022-01-01 09:10:00'),
    (2, '大盛通訊', 'DS', NULL, '02-2345-6789', NULL, 1, '2022-01-01 09:20:00');

-- Customer 1 becomes partner 3 and customer 3 partner 4: replacing ids one
-- pair at a time would carry customer 1 on to 4.
INSERT INTO customers (id, name, contact, phone, email, address, tax_id, note, is_active, created_at, updated_at)
VALUES
    (1, '王小明', NULL, '0933-111-222', NULL, NULL, NULL, NULL, 1, '2022-02-01 10:00:00', '2022-02-01 10:00:00'),
    (2, '大盛通訊', '陳小姐', '0912-000-111', NULL, NULL, '12345678', NULL, 1,
     '2022-02-02 10:00:00', '2022-02-02 10:00:00'),
    (3, '林美玲', NULL, '0988-123-456', 'mei@example.com', '台北市', NULL, '老客戶', 1,
     '2022-02-03 10:00:00', '2022-02-04 10:00:00');

INSERT INTO warehouses (id, name, is_active, is_default, created_at) VALUES
    (1, '店面', 1, 1, '2022-01-01 09:00:00'),
    (2, '倉庫B', 1, 0, '2022-01-01 09:05:00');

INSERT INTO items (id, sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point,
                   sale_warranty_days, track_serial, note, is_active, created_at, updated_at) VALUES
    (1, 'LCD-IP13', 'iPhone 13 螢幕', NULL, 1, 1, '片', 'A-03', 2, 0, 0, NULL, 1,
     '2022-03-01 10:00:00', '2022-03-02 10:00:00'),
    (2, 'IP13-128', 'iPhone 13 128G 二手機', NULL, NULL, 2, '台', NULL, 0, 180, 1, NULL, 1,
     '2022-03-01 10:10:00', '2022-03-01 10:10:00');

INSERT INTO work_orders (id, order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days,
                         warranty_start, note, created_at, updated_at) VALUES
    (1, 'WO-2205-001', 1, 'iPhone 13', '螢幕破裂', 'closed', 500, NULL, 90, '2022-05-02', NULL,
     '2022-05-01 10:00:00', '2022-05-02 16:00:00'),
    (2, 'WO-2205-002', 2, 'iPhone 13', '換電池', 'open', 0, NULL, 0, NULL, NULL,
     '2022-05-03 10:00:00', '2022-05-03 10:00:00'),
    (3, 'WO-2205-003', NULL, NULL, NULL, 'open', 0, NULL, 0, NULL, NULL,
     '2022-05-04 10:00:00', '2022-05-04 10:00:00');

-- Row 4's snapshot is not what a replay would give: snapshots stay as written.
INSERT INTO inventory_transactions (id, item_id, txn_type, quantity, unit_cost, unit_sell_price, cogs_unit,
                                    supplier_id, reference_no, work_order_id, customer_id, reason, operator,
                                    txn_at, created_at, warehouse_id) VALUES
    (1, 1, 'purchase', 5, 900, 1500, NULL, 1, 'PO-201', NULL, NULL, NULL, '阿志',
     '2022-04-01 10:00:00', '2022-04-01 10:00:00', 1),
    (2, 1, 'sale', -1, NULL, 1500, 900, NULL, 'S-201', 1, 1, NULL, '阿志',
     '2022-05-02 15:00:00', '2022-05-02 15:00:00', 1),
    (3, 2, 'purchase', 2, 15000, 18000, NULL, 2, 'PO-202', NULL, NULL, NULL, NULL,
     '2022-04-02 10:00:00', '2022-04-02 10:00:00', 1),
    (4, 2, 'sale', -1, NULL, 18000, 14000.5, NULL, 'S-202', NULL, 3, NULL, NULL,
     '2022-05-03 11:00:00', '2022-05-03 11:00:00', 1),
    (5, 1, 'transfer', -2, NULL, NULL, NULL, NULL, 'TRF-AB12CD', NULL, NULL, '倉庫調撥', NULL,
     '2022-05-05 10:00:00', '2022-05-05 10:00:00', 1),
    (6, 1, 'transfer', 2, NULL, NULL, NULL, NULL, 'TRF-AB12CD', NULL, NULL, '倉庫調撥', NULL,
     '2022-05-05 10:00:00', '2022-05-05 10:00:00', 2);

INSERT INTO serial_units (id, item_id, serial_no, status, purchase_txn_id, sale_txn_id, customer_id, sold_at,
                          received_at, note) VALUES
    (1, 2, '356700000000001', 'sold', 3, 4, 3, '2022-05-03', '2022-04-02 10:00:00', NULL),
    (2, 2, '356700000000002', 'in_stock', 3, NULL, NULL, NULL, '2022-04-02 10:00:00', '螢幕有刮痕');

-- Photo 4 was removed; its id must never come back.
INSERT INTO attachments (id, work_order_id, file_path, caption, created_at) VALUES
    (1, 1, 'work_orders/1/a.jpg', '維修前', '2022-05-01 10:05:00'),
    (2, 1, 'work_orders/1/b.jpg', '維修後', '2022-05-02 16:00:00'),
    (3, 2, 'work_orders/2/a.jpg', NULL, '2022-05-03 10:05:00'),
    (4, 2, 'work_orders/2/b.jpg', NULL, '2022-05-03 10:06:00');
DELETE FROM attachments WHERE id = 4;

INSERT INTO label_specs (id, name, page_width_mm, page_height_mm, label_width_mm, label_height_mm, columns, rows,
                         margin_top_mm, margin_left_mm, gap_x_mm, gap_y_mm, created_at)
VALUES (1, 'A4 3x8', 210, 297, 70, 37, 3, 8, 0, 0, 0, 0, '2022-01-05 10:00:00');

INSERT INTO field_options (id, field, value) VALUES (1, 'unit', '台'), (2, 'operator', '阿志');
