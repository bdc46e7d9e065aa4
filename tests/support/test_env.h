#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tolvane::test {

// Points HOME, XDG_* and LOCALAPPDATA at a fresh folder for the whole test
// program, so no test can reach the real home folder or settings store.
void isolate_process_environment();

// Path of the schema script in the source tree.
QString schema_path();

// Folder of checked-in test fixtures (tests/data).
QString fixture_dir();

// A fresh, empty data folder (LOCALAPPDATA/Tolvane) and a cleared settings
// store for every test.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // LOCALAPPDATA of this test; the data folder is local_app_data()/Tolvane.
    QString local_app_data() const { return _dir.path(); }
    QString data_dir() const;
    QString path(const QString &relative) const;

private:
    QTemporaryDir _dir;
    QByteArray _saved_local_app_data;
};

}  // namespace tolvane::test
