#include "support/test_env.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    tolvane::test::isolate_process_environment();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Tolvane");
    QApplication::setApplicationName("Tolvane");
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
