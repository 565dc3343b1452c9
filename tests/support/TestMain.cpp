// Every test program starts here: the game folder is tests/data and the user folder a fresh
// temporary folder, so tests never touch a real player's files.
#include "support/TestEnv.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TestEnv::Setup();
    const int result = RUN_ALL_TESTS();
    TestEnv::Teardown();
    return result;
}
