/*
 * Shows a document sheet by sheet in an outside preview program and reports whether it should
 * print. Attach sets up the link and the picture buffer and has to come before Run, which counts
 * the sheets, opens the pipe and then alternates between replaying the current sheet and waiting
 * for a command. ShowPage takes a page bitmap, has RenderPage shrink it into the buffer, and sends
 * it with the title and the button mask. The sheet index and count drive both the replay and the
 * buttons, and the window procedure shares the print and close flags with Run.
 */
#include "preview/PrintWindow.h"

#include <algorithm>
#include <cstring>

#include "preview/PreviewShrink.h"
#include "preview/PrintWindow2.h"
#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "uikit/Binding.h"
#include "umcore/ApiPrintJob.h"
#include "win/window.h"

namespace {

constexpr uint32_t kPreviewTitleString = 8358;
constexpr uint16_t kPictureMonochrome = 2;
constexpr int kCommandPrint = 16005;
constexpr int kCommandClose = 16004;
constexpr int kPictureMargin = 30;
constexpr int kInvalidateLeft = 30;
constexpr int kInvalidateTop = 70;
constexpr size_t kNameHead = 39;
constexpr size_t kNameTail = 8;

}  // namespace

CPrintWindow::CPrintWindow() = default;

CPrintWindow::~CPrintWindow() {
  // The sheet list goes back to the driver object that filled it, so that object must still exist
  // here while the list holds entries.
  if (m_source && m_sheets.GetCount()) m_source->FreePreviewSheets(&m_sheets);
  delete m_picture;
}

// Builds "label number (document)" and leaves out the brackets when there is no document name.
std::u16string CPrintWindow::Title(const std::u16string& label, int number, const std::u16string& document) {
  std::u16string title = label + u" " + [&] {
    std::u16string digits;
    for (char c : std::to_string(number)) digits.push_back(static_cast<char16_t>(c));
    return digits;
  }();
  if (document.empty()) return title;
  std::u16string name = document;
  // A name over the limit shrinks to 39 + 3 + 8 = 50 characters. Keeping the last 8 leaves a usual
  // file extension readable.
  if (name.size() > kTitleNameLimit) name = name.substr(0, kNameHead) + u"..." + name.substr(name.size() - kNameTail);
  return title + u" (" + name + u")";
}

// A second call keeps the existing link. Without a job the link gets no pipe and CreatePicture
// makes the result false.
bool CPrintWindow::Attach(HINSTANCE, CApiPrintJob* job) {
  m_job = job;
  if (!m_link) m_link = std::make_unique<CPrintWindow2>(job ? job->GetPreviewPipe() : nullptr);
  if (!m_link) {
    if (job) job->ClosePreviewSession();
    return false;
  }
  return CreatePicture();
}

bool CPrintWindow::CreatePicture() {
  // The picture is a square on the shorter side of the full-screen area, so an upright and a wide
  // page both fit the same buffer.
  const int side = std::min(GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
  if (side <= 0 || !m_job) return false;
  m_pictureWidth = m_pictureHeight = side;
  if (!m_picture) m_picture = m_job->CreateBitmap(false);
  if (!m_picture) return false;
  CApiPrinterData* data = m_printerData ? m_printerData : m_job->GetPrinterData();
  const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
  const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  // Colour needs both a colour device and a colour mode other than monochrome; if the model or the
  // settings are absent, the picture is grey.
  const bool colour = model && (modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice) &&
                      settings && (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) != kPictureMonochrome;
  const int bits = colour ? 24 : 8;
  m_picture->Reset(static_cast<uint32_t>(side), static_cast<uint32_t>(side), static_cast<uint32_t>(bits), 1);
  if (RGBQUAD* table = m_picture->GetColorTable())
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  const uint32_t rows = previewshrink::RowBytes(side, bits) * static_cast<uint32_t>(side);
  const size_t table = bits == 8 ? 256 * sizeof(RGBQUAD) : 0;
  // The buffer is a packed DIB: header, then 256 grey entries at 8 bits only, then the rows. Rows
  // start at byte 40 + 1024 = 1064 for grey and at 40 for colour. RenderPage, ShowPage and the
  // painting code each work out this offset again, so a change of layout must reach all of them.
  m_pictureBuffer.assign(sizeof(BITMAPINFOHEADER) + table + rows, 0);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = side;
  header.biHeight = side;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biCompression = BI_RGB;
  header.biSizeImage = rows;
  header.biClrUsed = 256;
  std::memcpy(m_pictureBuffer.data(), &header, sizeof header);
  if (table) {
    auto* colours = reinterpret_cast<RGBQUAD*>(m_pictureBuffer.data() + sizeof header);
    for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  }
  return true;
}

// Offers only moves that lead somewhere. With three sheets, index 0 gets next and last, index 1
// gets all four and index 2 gets first and previous; a single sheet gets just the constant
// buttons.
uint32_t CPrintWindow::GetButtonMask() const {
  uint32_t mask = kAlwaysButtons;
  if (m_index > 0) mask |= kFirstButton | kPreviousButton;
  if (m_index < m_count - 1) mask |= kNextButton | kLastButton;
  return mask;
}

uint32_t CPrintWindow::GetSheetFirstPage(int index) const {
  const int count = m_sheets.GetCount();
  if (count == 0) return 0;
  // An index outside the list is pulled to its nearest end, so the caller gets a real sheet's page
  // whenever the list is not empty.
  const PreviewSheetRange* range = m_sheets.GetAt(std::clamp(index, 0, count - 1));
  return range ? range->firstEntry : 0;
}

uint32_t CPrintWindow::GetSheetLastPage(int index) const {
  const int count = m_sheets.GetCount();
  if (count == 0) return 0;
  const PreviewSheetRange* range = m_sheets.GetAt(std::clamp(index, 0, count - 1));
  return range ? range->lastEntry : 0;
}

// A null rectangle stands for the whole picture. The background is not erased, as FALSE is passed
// on.
void CPrintWindow::InvalidatePicture(const RECT* rect) {
  if (!m_window) return;
  RECT r = rect ? *rect : RECT{0, 0, m_pictureWidth, m_pictureHeight};
  OffsetRect(&r, kInvalidateLeft, kInvalidateTop);
  InvalidateRect(m_window, &r, FALSE);
}

// Replays the current sheet into the job. Run has already checked the source and the job, which
// are used here without a test.
void CPrintWindow::ProduceSheet() {
  if (m_poster) {
    m_source->ReplayPosterView(m_index, m_job);
    return;
  }
  const uint32_t first = GetSheetFirstPage(m_index), last = GetSheetLastPage(m_index);
  m_lastPage = false;
  m_job->SetPageNumber(0);
  uint32_t* flags = m_job->GetSheetFlags();
  // The start flag is up only while the sheet's first page is replayed. For entries 4 to 7 it is
  // set during 4 and cleared before 5, while m_lastPage turns true at 7. The pending flag falls
  // only after the whole sheet is through.
  if (flags) *flags |= kSheetStarts;
  for (uint32_t p = first; p <= last; ++p) {
    m_lastPage = p == last;
    m_source->ReplayPhysicalPage(static_cast<int>(p), m_job);
    if (flags) *flags &= ~static_cast<uint32_t>(kSheetStarts);
  }
  if (flags) *flags &= ~static_cast<uint32_t>(kSheetPending);
}

// Returns 1 when the document is to be printed and 0 when the user closed the preview. Setup
// failures also return 1, so a document still prints when it cannot be previewed.
uint8_t CPrintWindow::Run(CApiUserDriver* source, CApiMainFeatureSet* main) {
  m_source = source;
  m_main = main;
  CApiPrinterData* data = m_printerData;
  const DriverSettingsRecord* settings = data ? data->GetDriverSettings() : nullptr;
  if (!source || !data || !settings || !m_job || !m_link) return 1;
  m_index = 0;
  m_poster = (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::PosterOn) != 0;
  if (m_poster) {
    m_count = static_cast<int32_t>(source->GetPhysicalPageCount(m_job));
  } else {
    bool last = false;
    m_count = source->GetPreviewSheets(m_job, &m_sheets, &last);
  }
  // The new pipe is made before the job's preview session is closed, because the link was built on
  // that session's pipe. The link then forgets the old pipe, and this happens before the result is
  // looked at, so a failed start drops it too.
  const uint32_t created = m_link->CreatePipe();
  m_job->ClosePreviewSession();
  m_link->ForgetPreviewLink();
  if (created != 0) {
    debugmsg::Failure("CPrintWindow::Run", "the preview program cannot be reached; the document prints");
    return 1;
  }
  if (m_count <= 0) {
    debugmsg::Failure("CPrintWindow::Run", "the document has no sheet to show");
    return 1;
  }
  WCHAR label[260] = {};
  uint8_t form = 0;
  (void)data->LoadString(kPreviewTitleString, label, 260, &form, false);  // English when missing in the language
  // Ends the label even if the loaded text filled the array.
  label[259] = 0;
  // Each round rebuilds the title and replays the sheet, even after a command that left the index
  // unchanged. The title counts from 1, the index from 0.
  while (!m_print && !m_close) {
    const WCHAR* name = m_job->GetDocumentName();
    m_title = Title(label, m_index + 1, name ? std::u16string(name, std::char_traits<char16_t>::length(name)) : u"");
    ProduceSheet();
    int command = 0;
    if (m_link->ReadLoop(&command) != 0) {
      // A broken link counts as closing, so unless printing was already requested the result is 0.
      m_close = true;
      break;
    }
    // Commands the buttons did not offer keep the sheet within the document.
    switch (command) {
      case CPrintWindow2::kFirst: m_index = 0; break;
      case CPrintWindow2::kPrevious: m_index = std::max(0, m_index - 1); break;
      case CPrintWindow2::kNext: m_index = std::min(m_count - 1, m_index + 1); break;
      case CPrintWindow2::kLast: m_index = m_count - 1; break;
      case CPrintWindow2::kPrint: m_print = true; break;
      case CPrintWindow2::kClose: m_close = true; break;
      default: break;
    }
  }
  // Print wins if both flags are set.
  return m_print ? 1 : 0;
}

void CPrintWindow::RenderPage(CApiObjBitmap* page) {
  m_currentPage = page;
  // Cleared first, so every early return below leaves an empty header, which ShowPage reads as
  // "nothing rendered".
  std::memset(&m_rendered, 0, sizeof m_rendered);
  if (!m_job || !m_job->GetRenderFilter() || !m_picture || m_pictureBuffer.empty()) return;
  BITMAPINFOHEADER* header = page->GetInfoHeader();
  if (!header || header->biWidth <= 0 || header->biHeight == 0) return;
  // GetHandle is called for its effect on the bitmap, not for its result; the bits are asked for
  // again right after.
  if (!header->biSizeImage || !page->GetBits()) page->GetHandle();
  if (!page->GetBits()) return;
  const int32_t pageWidth = header->biWidth, pageHeight = std::abs(header->biHeight);
  // The longer side fills the picture and the other follows: a 2000 by 4000 page in a 1000 square
  // has scale 0.25 and becomes 500 by 1000.
  const double scale = pageHeight > pageWidth ? static_cast<double>(m_pictureHeight) / pageHeight
                                              : static_cast<double>(m_pictureWidth) / pageWidth;
  const int32_t width = static_cast<int32_t>(pageWidth * scale), height = static_cast<int32_t>(pageHeight * scale);
  BITMAPINFOHEADER picture;
  std::memcpy(&picture, m_pictureBuffer.data(), sizeof picture);
  previewshrink::Source source{header, header->biBitCount <= 8 ? page->GetColorTable() : nullptr, page->GetBits(),
                               page->GetStride()};
  std::vector<uint8_t> shrunk;
  if (!previewshrink::Shrink(source, width, height, picture.biBitCount, &shrunk)) return;
  const size_t rowsAt = sizeof picture + (picture.biBitCount == 8 ? 256 * sizeof(RGBQUAD) : 0);
  // The rows must fit behind the header and table, or the copy would run past the buffer.
  if (shrunk.size() > m_pictureBuffer.size() - rowsAt) return;
  // The rows are packed at the shrunken width's own stride, not the square's. That is why
  // m_rendered, and not the header in the buffer, describes them to the receiver.
  std::memcpy(m_pictureBuffer.data() + rowsAt, shrunk.data(), shrunk.size());
  m_rendered.biSize = sizeof m_rendered;
  m_rendered.biWidth = width;
  m_rendered.biHeight = height;
  m_rendered.biBitCount = picture.biBitCount;
  m_rendered.biSizeImage = static_cast<DWORD>(shrunk.size());
}

// Sends one page. The description comes from the rendered picture if there is one, else from the
// buffer's own header; with no buffer at all the page's own bitmap is sent.
void CPrintWindow::ShowPage(int, int, int, int, CApiObjBitmap* page) {
  if (!page || !m_link) return;
  RenderPage(page);
  PreviewPageInfo info;
  const uint8_t* bits = nullptr;
  auto describe = [&](const BITMAPINFOHEADER& h) {
    info.width = static_cast<uint32_t>(h.biWidth);
    info.height = static_cast<uint32_t>(std::abs(h.biHeight));
    info.bitsPerPixel = h.biBitCount;
    info.imageSize = h.biSizeImage;
    // The row length includes the padding: 1,500,000 bytes over 1000 rows give 1500. A height of
    // zero gives 0 instead of a division by zero.
    info.rowBytes = info.height ? info.imageSize / info.height : 0;
  };
  if (!m_pictureBuffer.empty()) {
    BITMAPINFOHEADER own;
    std::memcpy(&own, m_pictureBuffer.data(), sizeof own);
    const bool rendered = m_rendered.biBitCount && m_rendered.biHeight && m_rendered.biWidth && m_rendered.biSizeImage;
    describe(rendered ? m_rendered : own);
    bits = m_pictureBuffer.data() + sizeof own + (own.biBitCount == 8 ? 256 * sizeof(RGBQUAD) : 0);
  } else {
    describe(*page->GetInfoHeader());
    bits = page->GetBits();
  }
  if (!bits) return;
  if (m_link->SendPage(GetButtonMask(), m_title.c_str(), &info, bits) != 0)
    debugmsg::Failure("CPrintWindow::ShowPage", "the picture was not sent");
}

// Windows needs a plain function here; the template passes the message on to the object's
// HandleMessage.
LRESULT CALLBACK CPrintWindow::WndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::WindowProc<CPrintWindow, &CPrintWindow::HandleMessage, uikit::InExtraBytes>(window, message, wParam,
                                                                                           lParam);
}

// Keys and commands only raise the print or close flag; Run acts on them when its loop tests them
// next.
LRESULT CPrintWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  m_window = window;
  switch (message) {
    case WM_DESTROY:
      m_close = true;
      PostQuitMessage(0);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) m_print = true;
      if (wParam == VK_ESCAPE) m_close = true;
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint and EndPaint run even without a picture, since Windows would otherwise keep
      // sending WM_PAINT for the same area.
      HDC dc = BeginPaint(window, &paint);
      if (!m_pictureBuffer.empty()) {
        const auto* info = reinterpret_cast<const BITMAPINFO*>(m_pictureBuffer.data());
        const size_t rowsAt = sizeof(BITMAPINFOHEADER) + (info->bmiHeader.biBitCount == 8 ? 256 * sizeof(RGBQUAD) : 0);
        StretchDIBits(dc, kPictureMargin, kPictureMargin, m_pictureWidth, m_pictureHeight, 0, 0, m_pictureWidth,
                      m_pictureHeight, m_pictureBuffer.data() + rowsAt, info, DIB_RGB_COLORS, SRCCOPY);
      }
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT r{0, 0, m_pictureWidth + 2 * kPictureMargin, m_pictureHeight + 2 * kPictureMargin};
      FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      // A nonzero answer tells Windows that the background is done, so the default erase does not
      // follow.
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kCommandPrint) m_print = true;
      if (LOWORD(wParam) == kCommandClose) m_close = true;
      // Either command ends the preview, so the sheets are handed back at once.
      if ((LOWORD(wParam) == kCommandPrint || LOWORD(wParam) == kCommandClose) && m_source)
        m_source->FreePreviewSheets(&m_sheets);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
