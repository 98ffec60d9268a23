// The sample document printed by the print host through the rendering library with the built
// main feature set as the chain's first member and the test PDL module behind it: at several
// pages per sheet and as a booklet every page is placed in its own cell of the sheet, and
// every drawing operation of the page lands inside that cell. The PDL module logs, for each
// page it starts, the job's page transform and the placed rectangle the main feature set
// reports, and the bounds of each drawing operation.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "HostMachine.h"
#include "EnabledPdev.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/PageTransform.h"
#include "zotest.h"

namespace {

constexpr char16_t kLayoutPrinter[] = u"Office";
constexpr char kPdlPrefix[] = "chain: pdl ";

struct Box {
  long left = 0, top = 0, right = 0, bottom = 0;
  bool Inside(const Box& outer, long slack) const {
    return left >= outer.left - slack && top >= outer.top - slack && right <= outer.right + slack &&
           bottom <= outer.bottom + slack;
  }
};

std::string Text(const Box& b) {
  return "(" + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + "," +
         std::to_string(b.bottom) + ")";
}

// One logical page as the PDL module saw it.
struct PlacedPage {
  uint32_t value = 0;  // the page descriptor's low word: the spooled page, 0 when printed directly
  uint32_t flags = 0;  // the page transform
  double scale = 1.0;
  long x = 0, y = 0;
  Box placed;
  std::vector<Box> operations;
  bool blank = false;
};

Box ParseBox(const std::string& text) {
  Box b;
  std::sscanf(text.c_str(), "(%ld,%ld,%ld,%ld)", &b.left, &b.top, &b.right, &b.bottom);
  return b;
}

std::vector<PlacedPage> ParsePages(const std::vector<std::string>& lines) {
  static const std::regex place(R"(place value=(\d+) transform=(\d+)/([-0-9.]+)/(-?\d+),(-?\d+) placed=(\S+))");
  static const std::regex bounds(R"(bounds \w+ (\S+))");
  std::vector<PlacedPage> pages;
  std::smatch m;
  for (const std::string& line : lines) {
    if (std::regex_match(line, m, place)) {
      PlacedPage page;
      page.value = static_cast<uint32_t>(std::stoul(m[1]));
      page.flags = static_cast<uint32_t>(std::stoul(m[2]));
      page.scale = std::stod(m[3]);
      page.x = std::stol(m[4]);
      page.y = std::stol(m[5]);
      page.placed = ParseBox(m[6]);
      pages.push_back(page);
    } else if (std::regex_match(line, m, bounds) && !pages.empty()) {
      pages.back().operations.push_back(ParseBox(m[1]));
    }
  }
  return pages;
}

class LayoutHost : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_ = hostmachine::Make();
    hostmachine::UseChainModules(machine_, zotest::DriverBuildDir() + "/VZFSQX64.dll", "VZFSQX64.dll",
                                 "CMainFeatureSet");
    setenv("ZO_TEST_PDL_PLACEMENT", "1", 1);
    platform::SetDebugOutputSink([this](const std::string& text) {
      if (text.rfind(kPdlPrefix, 0) != 0) return;
      std::lock_guard<std::mutex> guard(lock_);
      lines_.push_back(text.substr(std::strlen(kPdlPrefix)));
    });
  }
  void TearDown() override {
    platform::SetDebugOutputSink({});
    unsetenv("ZO_TEST_PDL_PLACEMENT");
  }

  std::vector<std::string> PrintSample(size_t pages) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      lines_.clear();
    }
    printhost::PrintOptions options;
    options.printer = kLayoutPrinter;
    printhost::PrintResult result = printhost::PrintDocument(
        [pages](const GDIINFO& gdiInfo, ULONG deviceFonts) {
          return printhost::SampleDocument(gdiInfo, deviceFonts, pages);
        },
        options);
    EXPECT_GT(result.pages, 0u);
    gdiInfo_ = result.gdiInfo;
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }

  hostmachine::Machine machine_;
  GDIINFO gdiInfo_{};
  std::mutex lock_;
  std::vector<std::string> lines_;
};

// The bounds b of an operation of the page printed alone, moved as the page transform moves it.
Box Transformed(const Box& b, const PlacedPage& page) {
  const double s = (page.flags & kPageTransformScale) ? page.scale : 1.0;
  auto at = [s](long v, long offset) { return static_cast<long>(std::lround(v * s)) + offset; };
  return Box{at(b.left, page.x), at(b.top, page.y), at(b.right, page.x), at(b.bottom, page.y)};
}

bool Near(const Box& a, const Box& b, long slack) {
  return std::labs(a.left - b.left) <= slack && std::labs(a.top - b.top) <= slack &&
         std::labs(a.right - b.right) <= slack && std::labs(a.bottom - b.bottom) <= slack;
}

// Checks each page of a layout print against the same page printed alone (one page per
// sheet, no transform): the page lies in the cell that cellOf gives for its position on the
// sheet side, and each of its drawing operations lands in that cell where the page transform
// moves the operation of the page printed alone.
void ExpectPagesInCells(const std::vector<PlacedPage>& alone, const std::vector<PlacedPage>& pages,
                        const std::function<Box(size_t position)>& cellOf) {
  for (size_t k = 0; k < pages.size(); ++k) {
    const PlacedPage& page = pages[k];
    const Box cell = cellOf(k);
    const std::string where = "page " + std::to_string(k + 1) + " (document page " +
                              std::to_string(page.value ? page.value : k + 1) + ") in cell " + Text(cell);
    EXPECT_TRUE(page.placed.Inside(cell, 0)) << where << ": placed " << Text(page.placed);
    EXPECT_NE(page.flags & kPageTransformScale, 0u) << where << ": the page is scaled";
    EXPECT_LT(page.scale, 1.0) << where;
    const size_t document = page.value ? page.value : k + 1;
    ASSERT_LE(document, alone.size()) << where;
    const PlacedPage& original = alone[document - 1];
    ASSERT_EQ(page.operations.size(), original.operations.size()) << where;
    for (size_t i = 0; i < page.operations.size(); ++i) {
      const Box& got = page.operations[i];
      EXPECT_TRUE(got.Inside(cell, 0)) << where << ": operation " << i << " at " << Text(got);
      const Box want = Transformed(original.operations[i], page);
      EXPECT_TRUE(Near(got, want, 2)) << where << ": operation " << i << " at " << Text(got) << ", "
                                      << Text(original.operations[i]) << " transformed gives " << Text(want);
    }
  }
}

// The pages printed alone: untransformed, the operations where the application drew them.
std::vector<PlacedPage> PagesAlone(const std::vector<std::string>& lines, size_t count) {
  std::vector<PlacedPage> pages = ParsePages(lines);
  EXPECT_EQ(pages.size(), count);
  for (const PlacedPage& page : pages) {
    EXPECT_EQ(page.flags & (kPageTransformScale | kPageTransformOffset), 0u) << "transform of a page alone";
    EXPECT_FALSE(page.operations.empty());
  }
  return pages;
}

TEST_F(LayoutHost, FourPagesPerSheetPlaceEachPageInItsQuarter) {
  constexpr size_t kPages = 6;
  const std::vector<PlacedPage> alone = PagesAlone(PrintSample(kPages), kPages);
  ASSERT_EQ(alone.size(), kPages);

  hostmachine::StoreDevMode([](DriverSettingsFields* s) { s->NupPages = 4; });
  const std::vector<PlacedPage> pages = ParsePages(PrintSample(kPages));
  ASSERT_EQ(pages.size(), kPages);
  // Order code 0: left to right, then top to bottom, on the printable area of a portrait sheet.
  const long width = static_cast<long>(gdiInfo_.ulHorzRes), height = static_cast<long>(gdiInfo_.ulVertRes);
  ExpectPagesInCells(alone, pages, [&](size_t position) {
    const long column = static_cast<long>(position % 2), row = static_cast<long>(position / 2 % 2);
    return Box{column * width / 2, row * height / 2, (column + 1) * width / 2, (row + 1) * height / 2};
  });
}

TEST_F(LayoutHost, BookletPlacesEachPageInItsHalfOfTheSheet) {
  constexpr size_t kPages = 6;
  const std::vector<PlacedPage> alone = PagesAlone(PrintSample(kPages), kPages);
  ASSERT_EQ(alone.size(), kPages);

  hostmachine::StoreDevMode([](DriverSettingsFields* s) {
    s->NupPages = 2;
    s->NupOrder = 12;
    s->NupFlags |= SettingsBit::CellsTurned;  // the grid on the sheet turned
    s->BookletFlags |= SettingsBit::BookletOn;
    s->DuplexFlags |= SettingsBit::DuplexOn;
  });
  const std::vector<PlacedPage> pages = ParsePages(PrintSample(kPages));
  // Two folded sheets, four sides of two halves: the job plays the pages in saddle-stitch order,
  // with blank halves (value 0) where the document has no page.
  std::vector<uint32_t> order;
  for (const PlacedPage& page : pages) order.push_back(page.value);
  ASSERT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 0, 6, 3, 4, 5}));

  std::vector<PlacedPage> printed;
  std::vector<size_t> positions;
  for (size_t k = 0; k < pages.size(); ++k) {
    if (pages[k].value == 0) {
      EXPECT_TRUE(pages[k].operations.empty()) << "blank half " << k + 1;
      continue;
    }
    printed.push_back(pages[k]);
    positions.push_back(k);
  }
  // The sheet is turned against the document's portrait page: its halves are side by side,
  // each the document's width wide.
  const long width = static_cast<long>(gdiInfo_.ulVertRes), height = static_cast<long>(gdiInfo_.ulHorzRes);
  ExpectPagesInCells(alone, printed, [&](size_t at) {
    const long half = static_cast<long>(positions[at] % 2);
    return Box{half * width / 2, 0, (half + 1) * width / 2, height};
  });
}

}  // namespace
