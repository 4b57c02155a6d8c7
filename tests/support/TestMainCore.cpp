// Test entry point for suites without windows.
#include <QCoreApplication>
#include "tests/support/PrivateConfigHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing_support::UsePrivateConfigHome();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
