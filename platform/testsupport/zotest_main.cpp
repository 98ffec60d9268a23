// The main function of every test program: GoogleTest on a fresh machine of its own, whose
// temporary folder is removed at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "zotest.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  zotest::FreshMachine();
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(zotest::TempDir(), ec);
  return rc;
}
