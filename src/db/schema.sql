-- Tolvane base schema (version 20).
-- Runs at every start, on new files and on older ones: everything is
-- IF NOT EXISTS, so an older file only gains what it lacks. Nothing here may
-- depend on a column that an upgrade step adds later (those indexes are
-- created by the upgrade steps once their columns exist).

CREATE TABLE IF NOT EXISTS categories (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    code        TEXT,
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE IF NOT EXISTS partners (
    id           INTEGER PRIMARY KEY,
    name         TEXT NOT NULL,
    is_supplier  INTEGER NOT NULL DEFAULT 0 CHECK (is_supplier IN (0, 1)),
    is_customer  INTEGER NOT NULL DEFAULT 0 CHECK (is_customer IN (0, 1)),
    code         TEXT,
    tax_id       TEXT,
    contact      TEXT,
    phone        TEXT,
    email        TEXT,
    address      TEXT,
    note         TEXT,
    is_active    INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    created_at   TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at   TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    CHECK (is_supplier = 1 OR is_customer = 1)
);

CREATE TABLE IF NOT EXISTS warehouses (
    id          INTEGER PRIMARY KEY,
    name        TEXT NOT NULL UNIQUE,
    is_active   INTEGER NOT NULL DEFAULT 1 CHECK (is_active IN (0, 1)),
    is_default  INTEGER NOT NULL DEFAULT 0 CHECK (is_default IN (0, 1)),
    created_at  TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE IF NOT EXISTS items (
    id                   INTEGER PRIMARY KEY,
    sku                  TEXT NOT NULL UNIQUE,
    name                 TEXT NOT NULL,
    spec                 TEXT,
    category_id          INTEGER REFERENCES categories(id),
    default_supplier_id  INTEGER REFERENCES partners(id),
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

CREATE TABLE IF NOT EXISTS inventory_transactions (
    id               INTEGER PRIMARY KEY,
    item_id          INTEGER NOT NULL REFERENCES items(id),
    txn_type         TEXT NOT NULL
                     CHECK (txn_type IN ('purchase', 'sale', 'adjust', 'scrap', 'transfer')),
    quantity         INTEGER NOT NULL CHECK (quantity <> 0),
    unit_cost        REAL CHECK (unit_cost IS NULL OR unit_cost >= 0),
    unit_sell_price  REAL CHECK (unit_sell_price IS NULL OR unit_sell_price >= 0),
    cogs_unit        REAL CHECK (cogs_unit IS NULL OR cogs_unit >= 0),
    supplier_id      INTEGER REFERENCES partners(id),
    reference_no     TEXT,
    work_order_id    INTEGER REFERENCES work_orders(id),
    customer_id      INTEGER REFERENCES partners(id),
    reason           TEXT,
    operator         TEXT,
    txn_at           TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    created_at       TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    warehouse_id     INTEGER REFERENCES warehouses(id)
);

CREATE TABLE IF NOT EXISTS work_orders (
    id              INTEGER PRIMARY KEY,
    order_no        TEXT NOT NULL UNIQUE,
    customer_id     INTEGER REFERENCES partners(id),
    device          TEXT,
    fault           TEXT,
    status          TEXT NOT NULL DEFAULT 'open'
                    CHECK (status IN ('open', 'repairing', 'closed')),
    labor_cost      REAL NOT NULL DEFAULT 0,
    imei            TEXT,
    warranty_days   INTEGER NOT NULL DEFAULT 0,
    warranty_start  TEXT,
    note            TEXT,
    created_at      TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    updated_at      TEXT NOT NULL DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE IF NOT EXISTS serial_units (
    id               INTEGER PRIMARY KEY,
    item_id          INTEGER NOT NULL REFERENCES items(id),
    serial_no        TEXT NOT NULL UNIQUE,
    status           TEXT NOT NULL DEFAULT 'in_stock'
                     CHECK (status IN ('in_stock', 'sold', 'scrapped')),
    purchase_txn_id  INTEGER REFERENCES inventory_transactions(id),
    sale_txn_id      INTEGER REFERENCES inventory_transactions(id),
    customer_id      INTEGER REFERENCES partners(id),
    sold_at          TEXT,
    received_at      TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    note             TEXT
);

-- Exactly one owner, written as a sum of truth values: a chain of "<>" over
-- three columns would accept two set owners.
CREATE TABLE IF NOT EXISTS attachments (
    id                        INTEGER PRIMARY KEY AUTOINCREMENT,
    work_order_id             INTEGER REFERENCES work_orders(id) ON DELETE CASCADE,
    inventory_transaction_id  INTEGER REFERENCES inventory_transactions(id) ON DELETE CASCADE,
    item_id                   INTEGER REFERENCES items(id) ON DELETE CASCADE,
    file_path                 TEXT NOT NULL,
    caption                   TEXT,
    created_at                TEXT NOT NULL DEFAULT (datetime('now', 'localtime')),
    CHECK ((work_order_id IS NOT NULL)
           + (inventory_transaction_id IS NOT NULL)
           + (item_id IS NOT NULL) = 1)
);

CREATE TABLE IF NOT EXISTS label_specs (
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

-- A larger id means more recently used; storing a pair again replaces it.
CREATE TABLE IF NOT EXISTS field_options (
    id     INTEGER PRIMARY KEY,
    field  TEXT NOT NULL,
    value  TEXT NOT NULL,
    UNIQUE (field, value)
);

-- Stock as a correlated sum per item, so a read of one item seeks the ledger
-- through idx_txn_item instead of summing the whole ledger; items without
-- ledger rows show 0.
CREATE VIEW IF NOT EXISTS v_current_stock AS
SELECT i.id AS item_id,
       i.sku AS sku,
       i.name AS name,
       i.spec AS spec,
       i.unit AS unit,
       i.location AS location,
       i.category_id AS category_id,
       i.reorder_point AS reorder_point,
       COALESCE((SELECT SUM(t.quantity)
                 FROM inventory_transactions AS t
                 WHERE t.item_id = i.id), 0) AS stock_qty
FROM items AS i
WHERE i.is_active = 1;

-- The reader decides whether a reorder point of 0 counts.
CREATE VIEW IF NOT EXISTS v_low_stock AS
SELECT item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty
FROM v_current_stock
WHERE stock_qty <= reorder_point;

-- Sums the ledger before joining items, grouped in the order of
-- idx_txn_item_stock so the sum reads that index alone.
CREATE VIEW IF NOT EXISTS v_stock_by_warehouse AS
SELECT s.warehouse_id AS warehouse_id,
       i.id AS item_id,
       i.sku AS sku,
       i.name AS name,
       s.stock_qty AS stock_qty
FROM (SELECT item_id, warehouse_id, SUM(quantity) AS stock_qty
      FROM inventory_transactions
      GROUP BY item_id, warehouse_id) AS s
JOIN items AS i ON i.id = s.item_id
WHERE i.is_active = 1;

CREATE TRIGGER IF NOT EXISTS trg_items_updated_at
AFTER UPDATE ON items
FOR EACH ROW
BEGIN
    UPDATE items SET updated_at = datetime('now', 'localtime') WHERE id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS trg_work_orders_updated_at
AFTER UPDATE ON work_orders
FOR EACH ROW
BEGIN
    UPDATE work_orders SET updated_at = datetime('now', 'localtime') WHERE id = NEW.id;
END;

CREATE INDEX IF NOT EXISTS idx_items_category ON items(category_id);
CREATE INDEX IF NOT EXISTS idx_txn_item ON inventory_transactions(item_id);
CREATE INDEX IF NOT EXISTS idx_txn_item_type ON inventory_transactions(item_id, txn_type, txn_at);
CREATE INDEX IF NOT EXISTS idx_txn_at ON inventory_transactions(txn_at);
CREATE INDEX IF NOT EXISTS idx_txn_type ON inventory_transactions(txn_type);
CREATE INDEX IF NOT EXISTS idx_txn_warehouse ON inventory_transactions(warehouse_id);
-- Covers every stock sum (per item, per item and warehouse) without reading
-- ledger rows; on a large ledger it is the difference between seconds and
-- milliseconds for the stock lists.
CREATE INDEX IF NOT EXISTS idx_txn_item_stock ON inventory_transactions(item_id, warehouse_id, quantity);
-- One warehouse's stock per item from that warehouse's index entries alone,
-- already grouped by item (the stock list with a warehouse chosen).
CREATE INDEX IF NOT EXISTS idx_txn_warehouse_stock ON inventory_transactions(warehouse_id, item_id, quantity);
-- A partner's profile and its reference count read its ledger rows only.
CREATE INDEX IF NOT EXISTS idx_txn_customer ON inventory_transactions(customer_id);
CREATE INDEX IF NOT EXISTS idx_txn_supplier ON inventory_transactions(supplier_id);
-- A customer's sales newest first straight from the index (history screen,
-- customer statement): no sort, no rows of other types read.
CREATE INDEX IF NOT EXISTS idx_txn_customer_type_at ON inventory_transactions(customer_id, txn_type, txn_at);
-- An item's newest movements in order (scan lookup, item dialog) and its
-- suppliers' latest purchases, read from the index alone: the cost stays the
-- same for an item with ten thousand movements.
CREATE INDEX IF NOT EXISTS idx_txn_item_at ON inventory_transactions(item_id, txn_at);
CREATE INDEX IF NOT EXISTS idx_txn_item_supplier ON inventory_transactions(item_id, txn_type, supplier_id, txn_at, unit_cost);
CREATE INDEX IF NOT EXISTS idx_serial_item ON serial_units(item_id);
CREATE INDEX IF NOT EXISTS idx_attachments_work_order ON attachments(work_order_id);
