#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "app/ical/ical_plan_job.h"

int main(int argc, char** argv) {
    // An import's child started by a test: the test program runs as the program would.
    if (const int status = run_ical_plan_child(argc, argv); status >= 0) return status;
    // CTest sets the offscreen platform; a test program started by hand gets it too.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
