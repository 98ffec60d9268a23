// The page level (CPdfPageLevel): starting a page in the page tree, its size and base matrix,
// the content stream and resource dictionary of the first drawing, and the end of the page,
// where the page and every resource object it made are written and dropped.
#include <algorithm>
#include <cstring>
#include <new>

#include "PdfColorSpace.h"
#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfImage.h"
#include "PdfPageTree.h"
#include "PdfPattern.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr auto kLongPaperFlag = SETTINGS_FIELD(LongPaperFlag);

// A printable offset of exactly 10 points is written as 10.05.
float BaseOffset(int points) { return points == 10 ? 10.05f : static_cast<float>(points); }

}  // namespace

CPdfPageLevel::CPdfPageLevel(CApiPdfPageDocument& document) : m_document(document) {}

CPdfPageLevel::~CPdfPageLevel() = default;

void CPdfPageLevel::FailDocument(const char* operation, const char* cause) {
  if (CPdfWriter* writer = Writer()) writer->SetFailed(operation, cause);
}

void CPdfPageLevel::ResetState(PdfGraphicsState& state) const {
  state = PdfGraphicsState{};
  std::memcpy(state.textMatrix, m_deviceMatrix, sizeof state.textMatrix);
  std::memcpy(state.matrix, m_deviceMatrix, sizeof state.matrix);
}

PdfGraphicsState& CPdfPageLevel::State() {
  if (m_states.empty()) {
    m_states.emplace_back();
    ResetState(m_states.back());
  }
  return m_states.back();
}

void CPdfPageLevel::ResetPageObjects() {
  m_page = nullptr;
  m_pageState = 0;
  m_states.clear();
  m_patterns.clear();
  m_images.clear();
  m_extGStates.clear();
  m_patternColorSpace.reset();
  m_maskImageNumber = 0;
  m_paperPainted = false;
}

void CPdfPageLevel::BeginPage() {
  // A page that was begun and never ended is ended now: its page object is already a kid of
  // the tree and must be written.
  if (m_page) EndPage();
  ResetPageObjects();
  if (!Pages()) return;
  m_page = Pages()->AddPage();
  if (!m_page) return;
  const double xdpi = Settings().xdpi ? Settings().xdpi : 72, ydpi = Settings().ydpi ? Settings().ydpi : 72;
  const float device[6] = {static_cast<float>(72.0 / xdpi), 0, 0, static_cast<float>(-72.0 / ydpi), 0, 0};
  std::memcpy(m_deviceMatrix, device, sizeof m_deviceMatrix);
  m_states.emplace_back();
  ResetState(m_states.back());
  SetPageSize();
}

int32_t CPdfPageLevel::QueryOrientation(bool* taken, int* takenValue) {
  *taken = false;
  *takenValue = 0;
  if (!Job()) return 0;
  const uint32_t* geometry = Job()->GetSheetFlags();
  int32_t orientation = geometry ? static_cast<int32_t>((*geometry & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
  CApiPrinterData* data = Job()->GetPrinterData();
  const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  if (settings && ReadField(settings, kLongPaperFlag)) {
    *takenValue = Job()->TakeOrientation();
    *taken = true;
    orientation = *takenValue;
  }
  return orientation;
}

void CPdfPageLevel::SetPageSize() {
  if (!m_page || !Job() || !Job()->GetPrinterData()) return;
  bool taken;
  int takenValue;
  const int32_t orientation = QueryOrientation(&taken, &takenValue);
  int32_t size[2] = {0, 0};
  Job()->GetPrinterData()->GetPhysicalPaperSize(size, orientation);
  if (taken) Job()->SetOrientation(takenValue);
  const uint32_t width = static_cast<uint32_t>(MulDiv(size[0], 72, Settings().xdpi));
  const uint32_t height = static_cast<uint32_t>(MulDiv(size[1], 72, Settings().ydpi));
  if (Pages()->GetPageCount() == 1) {
    m_pageWidth = width;
    m_pageHeight = height;
  } else if (width != m_pageWidth || height != m_pageHeight) {
    m_page->SetMediaBox(width, height, true);
  }
}

void CPdfPageLevel::SetPageMatrix() {
  if (!m_page || !Job() || !Job()->GetPrinterData()) return;
  bool taken;
  int takenValue;
  const int32_t orientation = QueryOrientation(&taken, &takenValue);
  CApiPrinterData* data = Job()->GetPrinterData();
  int32_t offset[2] = {0, 0}, printable[2] = {0, 0};
  data->GetPrintableOffset(offset, orientation);
  data->GetPrintableSize(printable, orientation);
  if (taken) Job()->SetOrientation(takenValue);
  const float matrix[6] = {m_deviceMatrix[0], 0, 0, m_deviceMatrix[3], BaseOffset(MulDiv(offset[0], 72, Settings().xdpi)),
                           BaseOffset(MulDiv(offset[1] + printable[1], 72, Settings().ydpi))};
  m_page->SetBaseMatrix(matrix);
}

void CPdfPageLevel::OpenPageContent(bool textFollows) {
  if (!m_page) return;
  if (!(m_pageState & kContentOpen)) {
    m_page->SetContents(NextObjectNumber());
    if (!(m_pageState & kResourcesMade)) {
      m_page->SetResources(NextObjectNumber());
      m_pageState |= kResourcesMade;
    }
    if (Settings().jobFlags & CApiPdfDocumentWriter::kCompress) m_page->AddContentFilter(kPdfFilterFlate);
    m_pageState |= kContentOpen;
  } else if (!textFollows) {
    EndText();
  }
}

void CPdfPageLevel::ClosePageContent() {
  if (!m_page || !(m_pageState & kContentOpen)) return;
  EndText();
  while (SaveDepth() > 0) RestoreState();
  ResetState(State());
  EnterOffset(m_page->GetContentsNumber(), m_page->WriteContents());
  m_pageState &= ~kContentOpen;
}

void CPdfPageLevel::EndPage() {
  if (!m_page) return;
  ClosePageContent();
  EnterOffset(m_page->GetObjectNumber(), m_page->WriteBody());
  EnterOffset(m_page->GetResourcesNumber(), m_page->WriteResources());
  WritePageResources();
  NoteFontsOfPage();
  // What the page needed is freed now: a long document holds only its current page.
  m_page->ReleaseWritten();
  ResetPageObjects();
}

void CPdfPageLevel::NoteFontsOfPage() {
  uint32_t count = 0;
  const PdfResourceEntry* entries = m_page->GetResourceEntries(kPdfResourceFont, &count);
  for (uint32_t e = 0; e < count && entries; ++e) {
    const uint32_t number = entries[e].objectNumber;
    if (std::find(m_fontOrder.begin(), m_fontOrder.end(), number) != m_fontOrder.end()) continue;
    try {
      m_fontOrder.push_back(number);
    } catch (const std::bad_alloc&) {
      FailDocument("CPdfPrinter::EndPage", "out of memory for the font list");
      return;
    }
  }
}

void CPdfPageLevel::EndOpenPage() {
  if (m_page) EndPage();
}

CApiPdfDocumentFont* CPdfPageLevel::FontToWrite(uint32_t objectNumber) {
  CFont* font = nullptr;
  for (const auto& candidate : m_fonts)
    if (candidate && candidate->GetObjectNumber() == objectNumber) font = candidate.get();
  if (font) font->SetWriter(Writer());
  return font;
}

void CPdfPageLevel::ForgetDocumentResources() {
  m_fontOrder.clear();
  m_writtenImages.clear();
  m_writtenPatterns.clear();
  m_writtenExtGStates.clear();
  m_fonts.clear();
}

void CPdfPageLevel::WritePageResources() {
  if (m_patternColorSpace) EnterOffset(m_patternColorSpace->GetObjectNumber(), m_patternColorSpace->WriteBody());
  const auto written = [](uint32_t offset) { return offset != 0 && offset != CPdfWriter::kWriteFailed; };
  for (const auto& pattern : m_patterns) {
    if (pattern->IsWritten()) continue;  // written with an earlier page
    const uint32_t offset = pattern->WriteBody(), resources = pattern->WriteResources();
    EnterOffset(pattern->GetObjectNumber(), offset);
    EnterOffset(pattern->GetResourcesNumber(), resources);
    if (written(offset) && written(resources)) NoteWrittenPattern(*pattern);
  }
  for (const auto& image : m_images) {
    if (image->IsWritten()) continue;  // written with an earlier page
    const uint32_t offset = image->WriteBody();
    EnterOffset(image->GetObjectNumber(), offset);
    bool whole = written(offset);
    if (image->GetPaletteNumber()) {
      const uint32_t paletteOffset = image->WritePalette();
      EnterOffset(image->GetPaletteNumber(), paletteOffset);
      whole = whole && written(paletteOffset);
    }
    // Only an image that is whole in the file may be named by later pages.
    if (whole) NoteWrittenImage(*image);
  }
  for (const auto& state : m_extGStates) {
    if (state->IsWritten()) continue;  // written with an earlier page
    const uint32_t offset = state->WriteBody();
    EnterOffset(state->GetObjectNumber(), offset);
    if (written(offset)) NoteWrittenExtGState(*state);
  }
}

void CPdfPageLevel::MarkColorPage(COLORREF color) {
  if (!IsColorCounting() || !m_page || m_page->IsColor() || color == 0) return;
  if (GetRValue(color) == GetGValue(color) && GetGValue(color) == GetBValue(color)) return;
  m_page->MarkColor();
}

void CPdfPageLevel::MarkColorImage(const CImage* image) {
  if (!IsColorCounting() || !m_page || m_page->IsColor() || !image || !image->IsColor()) return;
  m_page->MarkColor();
}
