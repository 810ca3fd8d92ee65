// The main of every test binary: a QApplication (real windows run under the
// offscreen platform) with the program's locale, then GoogleTest.
#include "platform/editor/WebEngineStartup.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    WebEngineApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
