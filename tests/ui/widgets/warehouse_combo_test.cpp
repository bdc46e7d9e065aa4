/*
 * Runs the warehouse combo box helpers against a real repository: one test fills a combo, then
 * changes the stored warehouses and refills the same widget to see what survives.
 */
#include "db/repository/repositories.h"
#include "support/db_fixture.h"
#include "ui/widgets/forms.h"

#include <QComboBox>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace tolvane {
namespace {

class WarehouseComboOverDatabase : public test::DbTest { };

TEST_F(WarehouseComboOverDatabase, ListsActiveWarehousesWithTheStoredDefaultChosen)
{
    Repositories repositories(db());
    const qint64 front = repositories.warehouse.default_id();
    const Warehouse back = repositories.warehouse.add(QStringLiteral("後倉"));
    const Warehouse old = repositories.warehouse.add(QStringLiteral("舊倉"));
    repositories.warehouse.deactivate(*old.id);

    std::unique_ptr<QComboBox> combo(warehouse_combo(repositories));
    // The fixture's default plus 後倉 make two; the deactivated 舊倉 must not be listed.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(selected_warehouse_id(combo.get()), front);

    // The default moves; a refill keeps the user's choice and stays quiet.
    combo->setCurrentIndex(combo->findData(QVariant::fromValue<qint64>(*back.id)));
    repositories.warehouse.set_default(*back.id);
    repositories.warehouse.add(QStringLiteral("新倉"));
    // Attached only after setCurrentIndex, so the count covers signals from the refill alone.
    QSignalSpy changed(combo.get(), &QComboBox::currentIndexChanged);
    populate_warehouse_combo(combo.get(), repositories);
    // 新倉 raises the count from two to three, proving the refill really reread the database.
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(selected_warehouse_id(combo.get()), *back.id);
    EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace tolvane
