/*
 * Runs the linked tests inside a QGuiApplication, isolating the environment first so Qt already
 * starts with the redirected folders and platform.
 */
#include "support/test_env.h"

#include <QGuiApplication>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    tolvane::test::isolate_process_environment();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName("Tolvane");
    QGuiApplication::setApplicationName("Tolvane");
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
