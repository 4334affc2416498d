// The scenarios' program: the program's own application object (every
// exception of an event handler is reported there, as in the program),
// offscreen unless the environment names another platform.

#include <gtest/gtest.h>

#include "app/core/application.h"
#include "app/core/startup.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "scenario_tests";
    char* qtArgv[] = {name, nullptr};
    app::ScorelonApplication application(qtArgc, qtArgv);
    application.setApplicationName(app::kProductName);
    application.setApplicationDisplayName(app::kProductName);
    return RUN_ALL_TESTS();
}
