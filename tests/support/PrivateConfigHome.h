#pragma once
// Every test process gets a configuration folder of its own, so that no test reads or writes
// the per-user settings of whoever runs the tests. A death test's child, started with the
// parent's environment, keeps the parent's folder.

#include <QTemporaryDir>
#include <QtGlobal>

namespace testing_support {

inline void UsePrivateConfigHome() {
    static QTemporaryDir folder;
    if (qEnvironmentVariableIsSet("ZIVO_TEST_CONFIG_HOME"))
        return;
    qputenv("ZIVO_TEST_CONFIG_HOME", folder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
}

} // namespace testing_support
