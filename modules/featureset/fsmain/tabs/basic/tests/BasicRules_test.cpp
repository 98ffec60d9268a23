#include <gtest/gtest.h>
TEST(BasicRules, Placeholder) {}
