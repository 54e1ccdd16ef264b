/*
 * Initializes the test framework and the platform layer, then runs every test.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  plat::InitProcess(argc, argv);
  return RUN_ALL_TESTS();
}
