#include <gtest/gtest.h>

#include <QCoreApplication>

// The library model runs inside an application, as in the editor and the tool.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
