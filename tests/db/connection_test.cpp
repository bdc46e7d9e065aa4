#include "db/connection.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tolvane {
namespace {

class ConnectionTest : public test::DataDirTest { };

TEST_F(ConnectionTest, OpensACreatedFileWithTheSharedSettings)
{
    const QString file = local_app_data() + "/inventory.db";
    auto db = get_connection(file);

    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(db->execAndGet("PRAGMA foreign_keys").getInt(), 1);
    EXPECT_EQ(db->execAndGet("PRAGMA journal_mode").getString(), "wal");
    EXPECT_EQ(db->execAndGet("PRAGMA recursive_triggers").getInt(), 0);
    EXPECT_EQ(db->execAndGet("PRAGMA busy_timeout").getInt(), BUSY_TIMEOUT_MS);
}

TEST_F(ConnectionTest, AFileThatIsNoDatabaseFailsAtOnce)
{
    const QString file = local_app_data() + "/inventory.db";
    QFile junk(file);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The content must not be empty: SQLite takes an empty file as a new database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    EXPECT_THROW(get_connection(file), SQLite::Exception);
}

}  // namespace
}  // namespace tolvane
