#include <gtest/gtest.h>

#include "PdfWriter.h"

TEST(PdfWriter, Builds) { SUCCEED(); }
