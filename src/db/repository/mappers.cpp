/*
 * Turns rows of prepared statements into records; the caller writes the SQL and binds its values.
 * The _from_row functions read the row the statement already stands on, while the _from_rows
 * functions step the statement themselves until it ends. Records that are read in long lists have
 * a struct of column positions and a read_ function, which both forms share so that they cannot
 * drift apart. The other records look up each field by name through the small helpers. A column
 * missing from the query throws in either style.
 */
#include "db/repository/mappers.h"

#include "db/repository/sql_values.h"

#include <SQLiteCpp/Statement.h>

namespace tolvane {

namespace {

// The name must match a column of the result, or its alias; SQLiteCpp throws for an unknown one.
// The same holds for the helpers below.
QString text(SQLite::Statement &row, const char *name)
{
    return column_text(row.getColumn(name));
}

std::optional<QString> opt_text(SQLite::Statement &row, const char *name)
{
    return column_optional_text(row.getColumn(name));
}

// Used for ids and references that may be absent: a plain getInt64 would turn NULL into 0, which
// looks like an id.
std::optional<qint64> opt_int(SQLite::Statement &row, const char *name)
{
    return column_optional_int(row.getColumn(name));
}

// For columns that must hold a value, as SQLite hands back 0 for a NULL here.
qint64 int64(SQLite::Statement &row, const char *name)
{
    return static_cast<qint64>(row.getColumn(name).getInt64());
}

// SQLite keeps just the low 32 bits of a larger stored number, so this suits small counts and not
// ids.
int int32(SQLite::Statement &row, const char *name)
{
    return row.getColumn(name).getInt();
}

// A whole number stored in the column converts, so 210 reads as 210.0; a NULL reads as 0.0.
double real(SQLite::Statement &row, const char *name)
{
    return row.getColumn(name).getDouble();
}

// SQLite has no boolean type: 0 and NULL read as false, and any other number, 2 as well as 1, as
// true.
bool flag(SQLite::Statement &row, const char *name)
{
    return row.getColumn(name).getInt64() != 0;
}

}  // namespace

// The order of columns in the query is free, but each name read here has to be in it.
Category category_from_row(SQLite::Statement &row)
{
    Category c;
    c.name = text(row, "name");
    c.code = opt_text(row, "code");
    c.id = opt_int(row, "id");
    c.created_at = opt_text(row, "created_at");
    return c;
}

// The two role flags are copied as stored; the rule that a partner has at least one role is
// enforced by PartnerRepository when it writes, not on reading.
Partner partner_from_row(SQLite::Statement &row)
{
    Partner p;
    p.name = text(row, "name");
    p.is_supplier = flag(row, "is_supplier");
    p.is_customer = flag(row, "is_customer");
    p.code = opt_text(row, "code");
    p.tax_id = opt_text(row, "tax_id");
    p.contact = opt_text(row, "contact");
    p.phone = opt_text(row, "phone");
    p.email = opt_text(row, "email");
    p.address = opt_text(row, "address");
    p.note = opt_text(row, "note");
    p.is_active = flag(row, "is_active");
    p.id = opt_int(row, "id");
    p.created_at = opt_text(row, "created_at");
    p.updated_at = opt_text(row, "updated_at");
    return p;
}

Warehouse warehouse_from_row(SQLite::Statement &row)
{
    Warehouse w;
    w.name = text(row, "name");
    w.is_active = flag(row, "is_active");
    w.is_default = flag(row, "is_default");
    w.id = opt_int(row, "id");
    w.created_at = opt_text(row, "created_at");
    return w;
}

namespace {

// Positions of the item columns in one statement, looked up once: the stock
// list reads every active item at each reload.
struct ItemColumns {
    // Looking up positions needs a prepared statement but no current row, so this can run before
    // the first step. A missing column therefore throws even when the result is empty.
    explicit ItemColumns(SQLite::Statement &row)
        : sku(row.getColumnIndex("sku"))
        , name(row.getColumnIndex("name"))
        , spec(row.getColumnIndex("spec"))
        , category_id(row.getColumnIndex("category_id"))
        , default_supplier_id(row.getColumnIndex("default_supplier_id"))
        , unit(row.getColumnIndex("unit"))
        , location(row.getColumnIndex("location"))
        , reorder_point(row.getColumnIndex("reorder_point"))
        , sale_warranty_days(row.getColumnIndex("sale_warranty_days"))
        , track_serial(row.getColumnIndex("track_serial"))
        , note(row.getColumnIndex("note"))
        , is_active(row.getColumnIndex("is_active"))
        , id(row.getColumnIndex("id"))
        , created_at(row.getColumnIndex("created_at"))
        , updated_at(row.getColumnIndex("updated_at"))
    {
    }
    // Zero-based positions, valid only for a statement with the same column layout. A new item
    // column needs an entry here, in the constructor and in read_item, and in each SELECT whose
    // rows come through them.
    int sku, name, spec, category_id, default_supplier_id, unit, location, reorder_point, sale_warranty_days,
        track_serial, note, is_active, id, created_at, updated_at;
};

// The positions in c must come from this same statement; with another one's, fields would be
// filled from the wrong columns without an error. The statement must stand on a row.
Item read_item(SQLite::Statement &row, const ItemColumns &c)
{
    Item i;
    i.sku = column_text(row.getColumn(c.sku));
    i.name = column_text(row.getColumn(c.name));
    i.spec = column_optional_text(row.getColumn(c.spec));
    i.category_id = column_optional_int(row.getColumn(c.category_id));
    i.default_supplier_id = column_optional_int(row.getColumn(c.default_supplier_id));
    i.unit = column_text(row.getColumn(c.unit));
    i.location = column_optional_text(row.getColumn(c.location));
    // Plain integers, so a NULL would read as 0 and could not be told from a stored 0.
    i.reorder_point = row.getColumn(c.reorder_point).getInt();
    i.sale_warranty_days = row.getColumn(c.sale_warranty_days).getInt();
    i.track_serial = row.getColumn(c.track_serial).getInt() != 0;
    i.note = column_optional_text(row.getColumn(c.note));
    i.is_active = row.getColumn(c.is_active).getInt() != 0;
    i.id = column_optional_int(row.getColumn(c.id));
    i.created_at = column_optional_text(row.getColumn(c.created_at));
    i.updated_at = column_optional_text(row.getColumn(c.updated_at));
    return i;
}

}  // namespace

// Repeats the lookups on each call, which is fine for one row; a loop should use items_from_rows.
// The temporary ItemColumns lives until read_item has returned.
Item item_from_row(SQLite::Statement &row)
{
    return read_item(row, ItemColumns(row));
}

// Pass the statement bound but not yet stepped: the loop steps before it reads, so a row the
// caller had already stepped to would be left out. The list keeps the query's order and is empty
// when there are no rows.
QList<Item> items_from_rows(SQLite::Statement &rows)
{
    const ItemColumns columns(rows);
    QList<Item> list;
    while (rows.executeStep())
        list.append(read_item(rows, columns));
    return list;
}

// The status stays plain text and is not checked here, unlike a transaction's type or a work
// order's status. The item is required, while the purchase, sale and customer references may be
// absent.
ItemSerial serial_from_row(SQLite::Statement &row)
{
    ItemSerial s;
    s.item_id = int64(row, "item_id");
    s.serial_no = text(row, "serial_no");
    s.status = text(row, "status");
    s.purchase_txn_id = opt_int(row, "purchase_txn_id");
    s.sale_txn_id = opt_int(row, "sale_txn_id");
    s.customer_id = opt_int(row, "customer_id");
    s.sold_at = opt_text(row, "sold_at");
    s.received_at = opt_text(row, "received_at");
    s.note = opt_text(row, "note");
    s.id = opt_int(row, "id");
    return s;
}

namespace {

// Positions of the ledger columns in one statement, looked up by name once:
// long ledger lists would otherwise spend a third of their time on the lookups.
struct TransactionColumns {
    // The member operator_ has a trailing underscore because operator is a C++ keyword; the column
    // itself is named without it.
    explicit TransactionColumns(SQLite::Statement &row)
        : item_id(row.getColumnIndex("item_id"))
        , txn_type(row.getColumnIndex("txn_type"))
        , quantity(row.getColumnIndex("quantity"))
        , unit_cost(row.getColumnIndex("unit_cost"))
        , unit_sell_price(row.getColumnIndex("unit_sell_price"))
        , cogs_unit(row.getColumnIndex("cogs_unit"))
        , supplier_id(row.getColumnIndex("supplier_id"))
        , reference_no(row.getColumnIndex("reference_no"))
        , work_order_id(row.getColumnIndex("work_order_id"))
        , customer_id(row.getColumnIndex("customer_id"))
        , reason(row.getColumnIndex("reason"))
        , operator_(row.getColumnIndex("operator"))
        , txn_at(row.getColumnIndex("txn_at"))
        , warehouse_id(row.getColumnIndex("warehouse_id"))
        , id(row.getColumnIndex("id"))
        , created_at(row.getColumnIndex("created_at"))
    {
    }
    // Kept in the same order as the initialiser list above, since C++ initialises members in the
    // order they are declared.
    int item_id, txn_type, quantity, unit_cost, unit_sell_price, cogs_unit, supplier_id, reference_no, work_order_id,
        customer_id, reason, operator_, txn_at, warehouse_id, id, created_at;
};

// As with read_item, c must belong to this statement and the statement must stand on a row.
InventoryTransaction read_transaction(SQLite::Statement &row, const TransactionColumns &c)
{
    InventoryTransaction t;
    t.item_id = static_cast<qint64>(row.getColumn(c.item_id).getInt64());
    // An unknown type throws here, and in transactions_from_rows that ends the whole read: the
    // caller gets the exception and not the rows read so far.
    t.txn_type = txn_type_from_text(column_text(row.getColumn(c.txn_type)));
    t.quantity = row.getColumn(c.quantity).getInt();
    // Prices go through the optional helper because getDouble would turn a NULL into 0.0, which is
    // also a valid price. An unknown cost must stay distinct from a free item.
    t.unit_cost = column_optional_real(row.getColumn(c.unit_cost));
    t.unit_sell_price = column_optional_real(row.getColumn(c.unit_sell_price));
    t.cogs_unit = column_optional_real(row.getColumn(c.cogs_unit));
    t.supplier_id = column_optional_int(row.getColumn(c.supplier_id));
    t.reference_no = column_optional_text(row.getColumn(c.reference_no));
    t.work_order_id = column_optional_int(row.getColumn(c.work_order_id));
    t.customer_id = column_optional_int(row.getColumn(c.customer_id));
    t.reason = column_optional_text(row.getColumn(c.reason));
    t.operator_ = column_optional_text(row.getColumn(c.operator_));
    t.txn_at = column_optional_text(row.getColumn(c.txn_at));
    t.warehouse_id = column_optional_int(row.getColumn(c.warehouse_id));
    t.id = column_optional_int(row.getColumn(c.id));
    t.created_at = column_optional_text(row.getColumn(c.created_at));
    return t;
}

}  // namespace

// For a single row already stepped to; the column positions are looked up anew on each call.
InventoryTransaction transaction_from_row(SQLite::Statement &row)
{
    return read_transaction(row, TransactionColumns(row));
}

// Starts with a step, so the statement must not have been stepped before, or its current row is
// lost.
QList<InventoryTransaction> transactions_from_rows(SQLite::Statement &rows)
{
    const TransactionColumns columns(rows);
    QList<InventoryTransaction> list;
    while (rows.executeStep())
        list.append(read_transaction(rows, columns));
    return list;
}

namespace {

// Positions of the work-order columns in one statement, looked up once: the
// work-order list reads every order at each reload.
struct WorkOrderColumns {
    // Each of these columns must be in the query, even if the caller has no use for it, because a
    // failed lookup throws.
    explicit WorkOrderColumns(SQLite::Statement &row)
        : order_no(row.getColumnIndex("order_no"))
        , customer_id(row.getColumnIndex("customer_id"))
        , device(row.getColumnIndex("device"))
        , fault(row.getColumnIndex("fault"))
        , status(row.getColumnIndex("status"))
        , labor_cost(row.getColumnIndex("labor_cost"))
        , imei(row.getColumnIndex("imei"))
        , warranty_days(row.getColumnIndex("warranty_days"))
        , warranty_start(row.getColumnIndex("warranty_start"))
        , note(row.getColumnIndex("note"))
        , id(row.getColumnIndex("id"))
        , created_at(row.getColumnIndex("created_at"))
        , updated_at(row.getColumnIndex("updated_at"))
    {
    }
    int order_no, customer_id, device, fault, status, labor_cost, imei, warranty_days, warranty_start, note, id,
        created_at, updated_at;
};

WorkOrder read_work_order(SQLite::Statement &row, const WorkOrderColumns &c)
{
    WorkOrder w;
    w.order_no = column_text(row.getColumn(c.order_no));
    w.customer_id = column_optional_int(row.getColumn(c.customer_id));
    w.device = column_optional_text(row.getColumn(c.device));
    w.fault = column_optional_text(row.getColumn(c.fault));
    // Text that names no known status throws, so one such order makes work_orders_from_rows fail
    // as a whole.
    w.status = work_order_status_from_text(column_text(row.getColumn(c.status)));
    // Read as a plain number, so unlike the optional fields around it a NULL would become 0.0.
    w.labor_cost = row.getColumn(c.labor_cost).getDouble();
    w.imei = column_optional_text(row.getColumn(c.imei));
    w.warranty_days = row.getColumn(c.warranty_days).getInt();
    w.warranty_start = column_optional_text(row.getColumn(c.warranty_start));
    w.note = column_optional_text(row.getColumn(c.note));
    w.id = column_optional_int(row.getColumn(c.id));
    w.created_at = column_optional_text(row.getColumn(c.created_at));
    w.updated_at = column_optional_text(row.getColumn(c.updated_at));
    return w;
}

}  // namespace

WorkOrder work_order_from_row(SQLite::Statement &row)
{
    return read_work_order(row, WorkOrderColumns(row));
}

// The positions are taken before the first step and hold for each row, since a statement's columns
// do not change while it runs.
QList<WorkOrder> work_orders_from_rows(SQLite::Statement &rows)
{
    const WorkOrderColumns columns(rows);
    QList<WorkOrder> list;
    while (rows.executeStep())
        list.append(read_work_order(rows, columns));
    return list;
}

// Each of the three owner ids is optional. Which of them is set is passed on as stored, without a
// check that there is exactly one.
Attachment attachment_from_row(SQLite::Statement &row)
{
    Attachment a;
    a.file_path = text(row, "file_path");
    a.work_order_id = opt_int(row, "work_order_id");
    a.inventory_transaction_id = opt_int(row, "inventory_transaction_id");
    a.item_id = opt_int(row, "item_id");
    a.caption = opt_text(row, "caption");
    a.id = opt_int(row, "id");
    a.created_at = opt_text(row, "created_at");
    return a;
}

namespace {

// Column positions for stock rows, looked up once per statement. The id column is called item_id
// here, not id as in ItemColumns, so a query on the items table has to alias it.
struct StockColumns {
    explicit StockColumns(SQLite::Statement &row)
        : item_id(row.getColumnIndex("item_id"))
        , sku(row.getColumnIndex("sku"))
        , name(row.getColumnIndex("name"))
        , spec(row.getColumnIndex("spec"))
        , unit(row.getColumnIndex("unit"))
        , location(row.getColumnIndex("location"))
        , category_id(row.getColumnIndex("category_id"))
        , reorder_point(row.getColumnIndex("reorder_point"))
        , stock_qty(row.getColumnIndex("stock_qty"))
    {
    }
    int item_id, sku, name, spec, unit, location, category_id, reorder_point, stock_qty;
};

StockLevel read_stock_level(SQLite::Statement &row, const StockColumns &c)
{
    StockLevel s;
    s.item_id = row.getColumn(c.item_id).getInt64();
    s.sku = column_text(row.getColumn(c.sku));
    s.name = column_text(row.getColumn(c.name));
    s.spec = column_optional_text(row.getColumn(c.spec));
    s.unit = column_text(row.getColumn(c.unit));
    s.location = column_optional_text(row.getColumn(c.location));
    s.category_id = column_optional_int(row.getColumn(c.category_id));
    s.reorder_point = row.getColumn(c.reorder_point).getInt();
    // Read with 64 bits, since a quantity may outgrow an int: 3000000000 would come out of getInt
    // as -1294967296.
    s.stock_qty = row.getColumn(c.stock_qty).getInt64();
    return s;
}

}  // namespace

StockLevel stock_level_from_row(SQLite::Statement &row)
{
    return read_stock_level(row, StockColumns(row));
}

// Needs an unstepped statement, like the other list readers, and leaves it at its end; the caller
// must reset it before running it again.
QList<StockLevel> stock_levels_from_rows(SQLite::Statement &rows)
{
    const StockColumns columns(rows);
    QList<StockLevel> list;
    while (rows.executeStep())
        list.append(read_stock_level(rows, columns));
    return list;
}

// Collects the raw values first and builds the sheet in one go, because the checks can only judge
// the measurements together.
LabelSpec label_spec_from_row(SQLite::Statement &row)
{
    LabelSpec::Fields f;
    f.name = text(row, "name");
    f.page_width_mm = real(row, "page_width_mm");
    f.page_height_mm = real(row, "page_height_mm");
    f.label_width_mm = real(row, "label_width_mm");
    f.label_height_mm = real(row, "label_height_mm");
    // These two are the label grid's counts, stored in table columns that happen to be named
    // columns and rows.
    f.columns = int32(row, "columns");
    f.rows = int32(row, "rows");
    f.margin_top_mm = real(row, "margin_top_mm");
    f.margin_left_mm = real(row, "margin_left_mm");
    f.gap_x_mm = real(row, "gap_x_mm");
    f.gap_y_mm = real(row, "gap_y_mm");
    f.id = opt_int(row, "id");
    f.created_at = opt_text(row, "created_at");
    // The constructor applies the checks and throws if they fail, so no half-valid sheet gets out.
    // LabelSpecRepository::list_readable relies on this to skip such rows.
    return LabelSpec(std::move(f));
}

}  // namespace tolvane
