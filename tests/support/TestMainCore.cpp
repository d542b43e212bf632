// The main of the test programs of routines that need no screen: a
// QCoreApplication, then GoogleTest. These programs do not link Qt Widgets.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
