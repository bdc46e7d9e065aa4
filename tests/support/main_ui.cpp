#include "support/test_env.h"
#include "ui/kit/async.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    tolvane::test::isolate_process_environment();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Tolvane");
    QApplication::setApplicationName("Tolvane");
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // No worker may still decode or read while the application goes away.
    tolvane::shut_down_async();
    return result;
}
