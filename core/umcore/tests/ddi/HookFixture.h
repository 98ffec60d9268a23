// Fixture of the drawing-hook tests: a PDEV of a sample model inside an open document and
// page, and the records that the drawing left in the spooled job, read back with the
// independent reader.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HookRecordBytes.h"
#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "ddi/Printer.h"
#include "platform/ddi_engine.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

namespace hooktest {

using recordtest::Record;

class HookPage : public ::testing::Test {
 public:
  void SetUp() override { Open("M420DN"); }
  void TearDown() override { Close(); }

  // A fresh printer of the model with a PDEV in an open document and page.
  void Open(const char* model) {
    Close();
    testmachine::Make(pdevtest::PdevPrinter(model));
    m_pdev = std::make_unique<pdevtest::EnabledPdev>();
    ASSERT_TRUE(m_pdev->ok());
    ASSERT_TRUE(m_pdev->StartDoc());
    ASSERT_TRUE(DrvStartPage(m_pdev->surface));
    m_open = true;
  }

  CPrinter* pdev() const { return m_pdev->printer(); }
  SURFOBJ* device() const { return m_pdev->surface; }
  HDEV hdev() const { return m_pdev->hdev; }
  HSURF deviceHandle() const { return m_pdev->hsurf; }

  // Setup data of the PDEV (its own copy, which the hooks read).
  void SetGdiMode(bool on) { SetSetupBit(SetupField::PdlMode, on); }
  void SetClipPathAllowed(bool on) { SetSetupBit(SetupField::PdlCapabilities, on); }
  void SetPdl(uint8_t id) { WriteField(pdev()->GetSetupData(), SetupField::PdlId, id); }

  // Ends the page and the document; answers the drawing records of the page: state records
  // of objects (bitmaps, fonts, clips, brushes, colour tables) and drawing records.
  std::vector<Record> Drawn() {
    DrvSendPage(device());
    const std::vector<uint8_t> job = m_pdev->EndDoc();
    m_open = false;
    recordtest::RecordStreamReader reader;
    EXPECT_TRUE(reader.FromStream(job)) << reader.Error();
    std::vector<Record> drawn;
    for (const Record& r : reader.Records())
      if ((r.type >= 3 && r.type <= 8) || (r.type >= 20 && r.type <= 29)) drawn.push_back(r);
    return drawn;
  }

  static std::vector<uint8_t> Types(const std::vector<Record>& records) {
    std::vector<uint8_t> types;
    for (const Record& r : records) types.push_back(r.type);
    return types;
  }
  static const Record* Find(const std::vector<Record>& records, uint8_t type) {
    for (const Record& r : records)
      if (r.type == type) return &r;
    return nullptr;
  }

 private:
  void Close() {
    if (m_pdev && m_open) Drawn();
    m_pdev.reset();
  }
  void SetSetupBit(TypedField<uint32_t> field, bool on) {
    BYTE* setup = pdev()->GetSetupData();
    const uint32_t v = ReadField(setup, field);
    WriteField(setup, field, on ? (v | 1u) : (v & ~1u));
  }

  std::unique_ptr<pdevtest::EnabledPdev> m_pdev;
  bool m_open = false;
};

// Engine objects deleted with the test.
struct Objects {
  std::vector<HSURF> surfaces;
  std::vector<CLIPOBJ*> clips;
  std::vector<BRUSHOBJ*> brushes;
  std::vector<XLATEOBJ*> xlates;
  std::vector<XFORMOBJ*> xforms;
  std::vector<PATHOBJ*> paths;
  std::vector<FONTOBJ*> fonts;
  std::vector<STROBJ*> strings;
  ~Objects() {
    for (STROBJ* s : strings) ddi::DeleteString(s);
    for (FONTOBJ* f : fonts) ddi::DeleteFontObj(f);
    for (PATHOBJ* p : paths) EngDeletePath(p);
    for (XFORMOBJ* x : xforms) ddi::DeleteXform(x);
    for (XLATEOBJ* x : xlates) ddi::DeleteXlate(x);
    for (BRUSHOBJ* b : brushes) ddi::DeleteBrushObj(b);
    for (CLIPOBJ* c : clips) ddi::DeleteClip(c);
    for (HSURF h : surfaces) EngDeleteSurface(h);
  }
  SURFOBJ* Bitmap(HDEV hdev, LONG cx, LONG cy, ULONG format, const void* bits, bool topDown = false) {
    ddi::BitmapDesc desc;
    desc.size = SIZEL{cx, cy};
    desc.format = format;
    desc.bits = bits;
    desc.topDown = topDown;
    HSURF h = ddi::CreateBitmapSurface(desc, hdev);
    surfaces.push_back(h);
    return ddi::LockSurface(h);
  }
  CLIPOBJ* Trivial(RECTL bounds) { return clips.emplace_back(ddi::CreateTrivialClip(bounds)); }
  CLIPOBJ* Rects(std::vector<RECTL> rects, ULONG uniq) {
    return clips.emplace_back(ddi::CreateRectClip(rects.data(), static_cast<ULONG>(rects.size()), uniq));
  }
  BRUSHOBJ* Solid(ULONG colour) { return brushes.emplace_back(ddi::CreateSolidBrushObj(colour)); }
  BRUSHOBJ* Hatch(HDEV hdev, HSURF target, ULONG hatch, COLORREF fore, COLORREF back) {
    return brushes.emplace_back(ddi::CreateHatchBrushObj(hdev, hatch, fore, back, target));
  }
  XLATEOBJ* Xlate(const ddi::XlateDesc& desc) { return xlates.emplace_back(ddi::CreateXlate(desc)); }
  XFORMOBJ* Xform(const XFORML& m) { return xforms.emplace_back(ddi::CreateXform(m)); }
  PATHOBJ* Path() { return paths.emplace_back(EngCreatePath()); }
};

// A brush that needs realising but that no engine device stands behind: GDI gives no
// realisation for it.
inline BRUSHOBJ UnrealisableBrush() {
  BRUSHOBJ b{};
  b.iSolidColor = 0xFFFFFFFF;
  return b;
}

// 28.4 fixed point of a whole device coordinate.
inline POINTFIX Fix(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

}  // namespace hooktest
