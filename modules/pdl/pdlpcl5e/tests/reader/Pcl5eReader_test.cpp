// The reader against its own table of hand-made streams, good and bad, and its raster
// decoders against the render filter's encoders.
#include <gtest/gtest.h>

#include <random>

#include "Pcl5eReader.h"
#include "RasterCodecs.h"

namespace {

std::string Esc(std::string text) {
  for (char& c : text)
    if (c == '~') c = 27;
  return text;
}

std::vector<std::string> Names(const std::vector<p5read::Item>& items) {
  std::vector<std::string> names;
  for (const p5read::Item& item : items) names.push_back(item.Name());
  return names;
}

TEST(Pcl5eReader, GoodStreams) {
  struct Case {
    std::string stream;
    std::vector<std::string> names;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"~E~&l1x2S", {"ESCE", "ESC&l#X", "ESC&l#S"}},
           {"~*p+100x-20.5Y", {"ESC*p#X", "ESC*p#Y"}},
           {"~(8U~(19U~(16385X", {"ESC(#U", "ESC(#U", "ESC(#X"}},
           {"~*b3W\x01\x02\x03~*rC", {"ESC*b#W", "ESC*r#C"}},
           {"~(s2w\x04\x05" "10H", {"ESC(s#W", "ESC(s#H"}},
           {"Hello\r\n\x0C", {"TEXT", "CTRL13", "CTRL10", "CTRL12"}},
           {"~%1BIN;SP1;PA10,-20.5PD;PE<=\xBF\xBF\xC1\xC2;LBab\x03;DT\x04;LBa\x03\x04;~%1A",
            {"ESC%#B", "HPGL:IN", "HPGL:SP", "HPGL:PA", "HPGL:PD", "HPGL:PE", "HPGL:LB", "HPGL:DT", "HPGL:LB", "ESC%#A"}},
           {"~%1Bpa1,2;~E", {"ESC%#B", "HPGL:PA", "ESCE"}},
       }) {
    std::vector<p5read::Item> items;
    EXPECT_EQ(p5read::Parse(Esc(c.stream), &items), "") << c.stream;
    EXPECT_EQ(Names(items), c.names) << c.stream;
  }
  std::vector<p5read::Item> items;
  ASSERT_EQ(p5read::Parse(Esc("~%1BPE<=\xBF\xBF\xC2\x3F\xC0;PA10,-20.5;LBa\x03;DT\x04;LBa\x03\x04;~%1A"), &items), "");
  ASSERT_EQ(items[1].points.size(), 2u);
  EXPECT_TRUE(items[1].points[0].penUp && items[1].points[0].absolute);
  EXPECT_EQ(items[1].points[1].x, -1);
  EXPECT_EQ(items[1].points[1].y, 32);
  EXPECT_EQ(items[2].params, (std::vector<double>{10, -20.5}));
  EXPECT_EQ(items[5].data, "a\x03");
}

TEST(Pcl5eReader, BadStreams) {
  for (const char* stream : {
           "~&l1",             // ends inside the sequence
           "~&l1000X",         // copies out of range
           "~*b5W\x01\x02",    // data cut short
           "~*q1X",            // unknown command
           "~&l1x2\x01",       // bad parameter character
           "~%1BQQ1;~%1A",     // unknown mnemonic
           "~%1BPE\xBF;~%1A",  // a point of one number
           "~%1BPE\x40;~%1A",  // a number that never ends
           "~%1BLBabc",        // a label that never ends
           "~%1BSP1;",         // ends in HP-GL/2
           "~%1B~&l1X",        // a PCL command inside HP-GL/2
           "~&u50D",           // unit of measure out of range
       }) {
    std::vector<p5read::Item> items;
    EXPECT_NE(p5read::Parse(Esc(stream), &items), "") << stream;
  }
}

TEST(Pcl5eReader, JobEnvelope) {
  const std::string job = Esc("~%-12345X@PJL JOB NAME=\"x\" \r\n@PJL ENTER LANGUAGE=PCL \r\n~E~&l1X\x0C~%-12345X@PJL EOJ NAME=\"x\" \r\n~%-12345X");
  p5read::Job read;
  ASSERT_EQ(p5read::ReadJob(job, &read), "");
  EXPECT_EQ(read.jobs, 1);
  EXPECT_EQ(Names(read.items), (std::vector<std::string>{"ESCE", "ESC&l#X", "CTRL12"}));
  EXPECT_NE(p5read::ReadJob(Esc("~%-12345X@PJL ENTER LANGUAGE=PCL \r\n~E"), &read), "") << "no closing UEL";
  EXPECT_NE(p5read::ReadJob(Esc("~%-12345X@PJL ENTER LANGUAGE=PCL \r\n~&l1X~%-12345X@PJL EOJ \r\n"), &read), "")
      << "no reset first";
  EXPECT_NE(p5read::ReadJob(Esc("~%-12345X@PJL ENTER LANGUAGE=PCL \r\n~E~%-12345X"), &read), "") << "no end of job";
}

// The decoders read back what the render filter's encoders made, over random rows with runs.
TEST(Pcl5eReader, RasterDecodersMatchTheEncoders) {
  std::mt19937 random(7);
  std::vector<uint8_t> seed(40, 0);
  std::vector<uint8_t> seedDelta(40, 0);
  for (int round = 0; round < 50; ++round) {
    std::vector<uint8_t> row(40);
    for (size_t i = 0; i < row.size(); ++i) row[i] = (random() % 3 == 0) ? static_cast<uint8_t>(random()) : (i ? row[i - 1] : 0);
    std::vector<uint8_t> out(200);
    const size_t rle = *rastercodec::EncodeRle(row.data(), row.size(), out.data(), out.size());
    std::vector<uint8_t> s1;
    ASSERT_EQ(p5read::DecodeRow(1, std::string(out.begin(), out.begin() + rle), 40, &s1), "");
    EXPECT_EQ(s1, row);
    const size_t pb = *rastercodec::EncodePackBits(row.data(), row.size(), out.data(), out.size());
    ASSERT_EQ(p5read::DecodeRow(2, std::string(out.begin(), out.begin() + pb), 40, &seed), "");
    EXPECT_EQ(seed, row);
    const size_t dr = *rastercodec::EncodeDeltaRow(row.data(), seedDelta.data(), row.size(), out.data(), out.size());
    ASSERT_EQ(p5read::DecodeRow(3, std::string(out.begin(), out.begin() + dr), 40, &seedDelta), "");
    EXPECT_EQ(seedDelta, row);
  }
  // Adaptive: a literal row, two repeats of it, three blank rows.
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> s;
  const std::string block("\x00\x00\x02\xAA\xBB\x05\x00\x02\x04\x00\x03", 11);
  ASSERT_EQ(p5read::DecodeAdaptive(block, 2, &s, &rows), "");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2], (std::vector<uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(rows[5], (std::vector<uint8_t>{0, 0}));
  EXPECT_NE(p5read::DecodeAdaptive(std::string("\x00\x00\x09\x01", 4), 2, &s, &rows), "");
}

// A page of HP-GL/2 and PCL drawing as the reader draws it.
TEST(Pcl5eReader, RendersVectorsFillsAndRaster) {
  const std::string stream = Esc(
      "~E~&u300D~*c0t2550x3300Y~%1BIN;SC0,3.386667,0,-3.386667,2;IR0,100,0,100;SP1;PW1;"
      "PA100,100;PD;PA500,100;PU;FT10,50;PA100,200;RR200,100;PM0;PE<=\xDF\xE3\x00"
      "~%1A");
  std::vector<p5read::Item> items;
  // The stream is cut inside PE above on purpose: the reader refuses it.
  EXPECT_NE(p5read::Parse(stream, &items), "");
  const std::string good = Esc(
      "~E~&u300D~*p0x0Y~*c0t6120x7920Y~%1BIN;SC0,3.386667,0,-3.386667,2;IR0,100,0,100;SP1;PW1;"
      "PA100,100;PD;PA500,100;PU;FT10,50;PA100,200;RR200,100;~%1A"
      "~*p100x400Y~*c50a20b0P~*p100x500Y~*t300R~*r16s1A~*b0m2W\xFF\xFF~*b2m3W\x01\xF0\x0F~*rC\x0C");
  ASSERT_EQ(p5read::Parse(good, &items), "");
  std::vector<p5read::Page> pages;
  ASSERT_EQ(p5read::Render(items, 300, &pages), "");
  ASSERT_EQ(pages.size(), 1u);
  const p5read::Page& page = pages[0];
  EXPECT_EQ(page.width, 2550u) << "the letter paper";
  EXPECT_EQ(page.height, 3300u);
  // The cursor's origin: the letter logical page's left edge (75 dots in) at the default top
  // margin (150 dots down); the picture frame is anchored there.
  auto gray = [&](uint32_t x, uint32_t y) { return page.Gray(75 + x, 150 + y); };
  auto dark = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    return page.DarkPixels(75 + x0, 150 + y0, 75 + x1, 150 + y1);
  };
  EXPECT_LT(gray(300, 100), 128) << "the line from (100,100) to (500,100) dots";
  EXPECT_EQ(gray(300, 150), 255);
  EXPECT_EQ(gray(200, 250), 128) << "the 50% rectangle";
  EXPECT_EQ(gray(120, 410), 0) << "the black PCL rectangle";
  EXPECT_EQ(gray(160, 410), 255);
  EXPECT_EQ(dark(100, 500, 116, 502), 24u) << "the two raster rows";
  EXPECT_EQ(dark(104, 501, 112, 502), 0u);
  EXPECT_EQ(dark(116, 500, 200, 502), 0u);
  EXPECT_EQ(page.DarkPixels(0, 0, 2550, 150 + 90), 0u) << "nothing above the line";
}

// Where a 20-dot black square at the cursor's origin lands on the paper, as the page size, the
// orientation, the top margin and the offset registrations place the logical page (300 dpi).
TEST(Pcl5eReader, PlacesTheLogicalPageOnThePaper) {
  struct Case {
    const char* what;
    std::string setup;
    uint32_t width, height, x, y;  // the paper, and the square's corner
  };
  for (const Case& c : std::initializer_list<Case>{
           {"letter by default, half-inch top margin", "", 2550, 3300, 75, 150},
           {"top margin 0", "~&l0E", 2550, 3300, 75, 0},
           {"top margin of 2 lines at 8 lines an inch", "~&l8d2E", 2550, 3300, 75, 75},
           {"A4", "~&l26a0E", 2480, 3508, 71, 0},
           {"A4 landscape", "~&l26a1o0E", 3508, 2480, 59, 0},
           // The registrations move the page across the paper's width (U) and along its
           // length (Z): 60 decipoints are 25 dots; in landscape the page's y runs across the
           // width and its x up the length.
           {"registrations", "~&l26a0e-60u120Z", 2480, 3508, 46, 50},
           {"registrations in landscape", "~&l26a1o0e60u120Z", 3508, 2480, 9, 25},
           {"the page size brings back the top margin", "~&l0E~&l2A", 2550, 3300, 75, 150},
       }) {
    std::vector<p5read::Item> items;
    ASSERT_EQ(p5read::Parse(Esc("~E" + c.setup + "~*p0x0Y~*c20a20b0P\x0C"), &items), "") << c.what;
    std::vector<p5read::Page> pages;
    ASSERT_EQ(p5read::Render(items, 300, &pages), "") << c.what;
    ASSERT_EQ(pages.size(), 1u);
    const p5read::Page& page = pages[0];
    EXPECT_EQ(page.width, c.width) << c.what;
    EXPECT_EQ(page.height, c.height) << c.what;
    EXPECT_EQ(page.DarkPixels(c.x, c.y, c.x + 20, c.y + 20), 400u) << c.what;
    EXPECT_EQ(page.DarkPixels(0, 0, page.width, page.height), 400u) << c.what << ": the square alone";
  }
}

// Nothing prints outside the logical page: a black rectangle from left of and above the
// cursor's origin, larger than the paper, inks exactly the logical page's part of the paper
// (rendered at 100 dpi). Letter portrait: the logical page is 8 inches (800 pixels) wide from
// a quarter inch in, moved by the registrations (180 decipoints are a quarter inch); landscape:
// its 10.6 inches run along the paper's length from 0.2 inch in, and it spans the whole width.
TEST(Pcl5eReader, ClipsToTheLogicalPage) {
  struct Case {
    const char* what;
    std::string setup;
    uint32_t left, right, top, bottom;  // the logical page's part of the paper, pixels
  };
  for (const Case& c : std::initializer_list<Case>{
           {"letter", "~&l2a0o0E", 25, 825, 0, 1100},
           {"registrations left and down", "~&l2a0o0e-180u360Z", 0, 800, 50, 1100},
           {"registrations right and up", "~&l2a0o0e180u-360Z", 50, 850, 0, 1050},
           {"landscape", "~&l2a1o0E", 20, 1080, 0, 850},
       }) {
    std::vector<p5read::Item> items;
    ASSERT_EQ(p5read::Parse(Esc("~E" + c.setup + "~*p-100x-100Y~*c4000a4000b0P\x0C"), &items), "") << c.what;
    std::vector<p5read::Page> pages;
    ASSERT_EQ(p5read::Render(items, 100, &pages), "") << c.what;
    ASSERT_EQ(pages.size(), 1u);
    const p5read::Page& page = pages[0];
    const uint32_t inside = (c.right - c.left) * (c.bottom - c.top);
    EXPECT_EQ(page.DarkPixels(c.left, c.top, c.right, c.bottom), inside) << c.what << ": the logical page";
    EXPECT_EQ(page.DarkPixels(0, 0, page.width, page.height), inside) << c.what << ": ink outside the logical page";
  }
}

// Duplex sheets: each form feed passes to the other side, and on a back side the registration
// across the binding is mirrored, the left offset (U) on a long-edge sheet and the top offset
// (Z) on a short-edge one. A4 with U 60 and Z 120 decipoints (25 and 50 dots): a front's
// square at the cursor (0,100) lands at (71+25, 50+100); three pages of one square each.
TEST(Pcl5eReader, MirrorsTheRegistrationOnBackSides) {
  struct Case {
    const char* what;
    int jobDuplex;               // the job's PJL setting
    std::string start, between;  // after the reset; before the second page
    std::vector<std::pair<uint32_t, uint32_t>> squares;
  };
  const std::pair<uint32_t, uint32_t> front{96, 150}, longBack{46, 150}, shortBack{96, 50};
  for (const Case& c : std::initializer_list<Case>{
           {"simplex", 0, "", "", {front, front, front}},
           {"long edge from PJL", 1, "", "", {front, longBack, front}},
           {"short edge from PJL", 2, "", "", {front, shortBack, front}},
           {"long edge by ESC&l1S", 0, "~&l1S", "", {front, longBack, front}},
           {"simplex by ESC&l0S", 1, "~&l0S", "", {front, front, front}},
           {"the front selected for the second page", 1, "", "~&a1G", {front, front, longBack}},
           {"the back selected for the first page", 1, "~&a2G", "", {longBack, front, longBack}},
       }) {
    const std::string page = "~*p0x100Y~*c20a20b0P\x0C";
    std::vector<p5read::Item> items;
    ASSERT_EQ(p5read::Parse(Esc("~E" + c.start + "~&l26a0e60u120Z" + page + c.between + page + page), &items), "")
        << c.what;
    std::vector<p5read::Page> pages;
    ASSERT_EQ(p5read::Render(items, 300, &pages, c.jobDuplex), "") << c.what;
    ASSERT_EQ(pages.size(), 3u) << c.what;
    for (size_t i = 0; i < 3; ++i) {
      const auto [x, y] = c.squares[i];
      EXPECT_EQ(pages[i].DarkPixels(x, y, x + 20, y + 20), 400u) << c.what << ", page " << i + 1;
    }
  }
}

// The job's duplex setting is read from its PJL header.
TEST(Pcl5eReader, ReadsTheDuplexSettingOfTheJobHeader) {
  const std::string uel = "\x1b%-12345X";
  for (const auto& [pjl, duplex] : std::initializer_list<std::pair<std::string, int>>{
           {"", 0},
           {"@PJL SET DUPLEX=ON \r\n", 1},
           {"@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=SHORTEDGE \r\n", 2},
           {"@PJL SET DUPLEX = on\r\n@PJL SET BINDING=LONGEDGE\r\n", 1},
           {"@PJL SET DUPLEX=OFF \r\n@PJL SET BINDING=SHORTEDGE \r\n", 0},
       }) {
    const std::string bytes = uel + "@PJL \r\n" + pjl + "@PJL ENTER LANGUAGE=PCL \r\n\x1b" "E\x0C" + uel + "@PJL EOJ \r\n" + uel;
    p5read::Job job;
    ASSERT_EQ(p5read::ReadJob(bytes, &job), "") << pjl;
    EXPECT_EQ(job.duplex, duplex) << pjl;
  }
}

}  // namespace
