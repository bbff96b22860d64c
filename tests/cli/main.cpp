#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

// The tool runs inside an application, as it does on its own. Its own records (the
// backups it keeps before an erase, an upgrade or a restore) go to a scratch folder,
// also for the programs the tests start.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir appData;
    if (!appData.isValid()) return 1;
    qputenv("VARKUNDA_APP_DATA", appData.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
