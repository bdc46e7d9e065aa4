#pragma once

#include "db/repository/attachment_repository.h"
#include "db/repository/category_repository.h"
#include "db/repository/field_option_repository.h"
#include "db/repository/item_repository.h"
#include "db/repository/label_spec_repository.h"
#include "db/repository/partner_repository.h"
#include "db/repository/serial_repository.h"
#include "db/repository/stock_repository.h"
#include "db/repository/transaction_repository.h"
#include "db/repository/unit_of_work.h"
#include "db/repository/warehouse_repository.h"
#include "db/repository/work_order_repository.h"

namespace SQLite {
class Database;
}

namespace tolvane {

// Every repository over the one connection; screens, dialogs and services
// receive this object and keep a reference. Members are built in declaration
// order on `connection`, so adding a repository is its include and one line.
class Repositories {
public:
    explicit Repositories(SQLite::Database &db)
        : connection(db)
    {
    }
    Repositories(const Repositories &) = delete;
    Repositories &operator=(const Repositories &) = delete;

    // Several writes that must be stored together or not at all (one staged
    // purchase, sale or transfer): every repository write made while the
    // returned object is open joins it; commit() stores them, leaving the
    // scope without commit() rolls all of them back.
    UnitOfWork unit_of_work() { return UnitOfWork(connection); }

    SQLite::Database &connection;
    CategoryRepository category {connection};
    PartnerRepository partner {connection};
    WarehouseRepository warehouse {connection};
    ItemRepository item {connection};
    SerialRepository serial {connection};
    TransactionRepository txn {connection};
    StockRepository stock {connection};
    LabelSpecRepository label_spec {connection};
    WorkOrderRepository work_order {connection};
    AttachmentRepository attachment {connection};
    FieldOptionRepository field_option {connection};
};

}  // namespace tolvane
