// The panel's colour sample (ColorPreview.h).
#include "colour/ColorPreview.h"

#include <algorithm>

#include "colour/ColourPresets.h"
#include "colour/ColourPreviewRenderer.h"
#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/window.h"

namespace {

// Transparent parts of a sample picture show white, as in the dialogs' previews.
constexpr COLORREF kPanelPictureBackground = RGB(255, 255, 255);
constexpr uint32_t kPanelClassWithoutAdjustment = 1;

}  // namespace

CColorPreview::CColorPreview(CApiCtrlSetCollection* collection, HWND owner) : m_collection(collection), m_owner(owner) {
  m_presets.Clear();
  // The record pointers are fetched once and kept, so they must stay valid as long as this object.
  // Without printer data they remain null, which Refresh and AdjustsPicture test for.
  m_printerData = collection ? collection->GetPrinterData() : nullptr;
  if (m_printerData) {
    m_model = m_printerData->GetModelInfo();
    m_setup = m_printerData->GetSetupData();
    m_settings = reinterpret_cast<const DriverSettingsFields*>(m_printerData->GetDriverSettings());
  }
}

CColorPreview::~CColorPreview() { m_presets.Clear(); }

uint32_t CColorPreview::PictureId(bool colour, bool newerEngine, int32_t sampleKind, bool alternate) {
  if (!alternate) return colourpreview::PictureId(colour, newerEngine, sampleKind);
  if (!colour) return kAlternateMonochromePicture;
  // A sample kind outside 0-2 falls back to the first picture here but to the last one for the
  // older engine: kind 7 gives 2592 or 2588.
  if (newerEngine) return kAlternateNewerEnginePictures[sampleKind >= 0 && sampleKind <= 2 ? sampleKind : 0];
  return kAlternateOlderEnginePictures[sampleKind >= 0 && sampleKind <= 2 ? sampleKind : 2];
}

bool CColorPreview::Refresh() {
  if (!m_model || !m_settings) return false;
  // The copy comes first because the preset is laid over it; starting from the document each time
  // keeps an earlier preset from lingering.
  m_working = *m_settings;
  m_colour = false;
  m_colour = rules::Model(m_model, modelrec::ModelBit::ColourDevice) && colourpreview::ShowsColour(true, m_settings);
  if (m_colour && colourpresets::Offered(m_model)) ApplySelectedPreset();
  // In colour these two members keep their earlier values; Draw passes m_colour along as
  // presetForm.
  if (!m_colour) {
    m_brightness = m_settings->GrayscaleA;
    m_contrast = m_settings->GrayscaleB;
  }
  return true;
}

void CColorPreview::ApplySelectedPreset() {
  // The working copy takes the neutral values when nothing is stored, as the dialog's record
  // does; the document itself is not written.
  if (!colourpresets::Load(m_printerData, m_presets)) ApplyColorEntry(colourpresets::Neutral(0), &m_working);
  m_presets.Find(m_working.ColorAdj);
  CColorListEntry entry;
  // With no current entry the copy keeps what it has: the document's values, or the neutral ones
  // after a failed load.
  if (m_presets.GetCurrent(entry)) ApplyColorEntry(entry, &m_working);
}

// Judges the working copy and m_colour, so Refresh must have run first.
bool CColorPreview::AdjustsPicture() const {
  if (!m_setup || !m_model) return false;
  if (ReadBit(m_setup, SetupUiFlag::LockSecurityEnable)) return false;
  if (modelrec::ColourClass(m_model) == kPanelClassWithoutAdjustment) return false;
  if (m_working.ColorReprod == SettingsBit::ColourReproductionUnadjusted) return false;
  // Black and white output that gets this far is adjusted in every case, colour only when ColorAdj
  // is not 0.
  return !m_colour || m_working.ColorAdj != 0;
}

void CColorPreview::Draw(HDC target, int itemId, const int32_t* insets, const COLORREF* background, bool alternate) {
  if (!m_owner || !m_collection || !m_model) return;
  RECT item{};
  HWND control = GetDlgItem(m_owner, itemId);
  if (!control || !GetWindowRect(control, &item)) return;
  POINT origin{item.left, item.top};
  // The item's rectangle is in screen coordinates, while the painting below uses the owner's
  // client coordinates.
  ScreenToClient(m_owner, &origin);
  int width = item.right - item.left, height = item.bottom - item.top;

  // The background, through a bitmap that first takes what the area shows: the fill leaves
  // its last column and row as they were.
  HDC memory = CreateCompatibleDC(target);
  // The bitmap is made to match target, not memory: a new memory context holds a monochrome
  // bitmap, and one matching it would lose the colours.
  HBITMAP canvas = memory ? CreateCompatibleBitmap(target, width, height) : nullptr;
  if (!canvas) {
    debugmsg::Failure("CColorPreview::Draw", "the background bitmap cannot be made");
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ old = SelectObject(memory, canvas);
  BitBlt(memory, 0, 0, width, height, target, origin.x, origin.y, SRCCOPY);
  HBRUSH brush = CreateSolidBrush(background ? *background : kDefaultBackground);
  const RECT fill{0, 0, width - 1, height - 1};
  FillRect(memory, &fill, brush);
  DeleteObject(brush);
  BitBlt(target, origin.x, origin.y, width, height, memory, 0, 0, SRCCOPY);
  // The canvas has to be deselected before it is deleted, since GDI does not delete a bitmap that
  // is still selected into a context.
  SelectObject(memory, old);
  DeleteObject(canvas);
  DeleteDC(memory);

  if (insets) {
    origin.x += insets[0];
    origin.y += insets[1];
    // Only the picture's area shrinks, as the background is already painted. A width of 100 with
    // left and right insets of 10 leaves 80.
    width -= insets[0] + insets[2];
    height -= insets[1] + insets[3];
  }
  // Refresh runs before the picture is chosen because it sets m_colour and m_working, from which
  // the id is built. A failure here leaves the plain background.
  if (!Refresh() || width <= 0 || height <= 0) return;
  const colourpreview::ModelColour model = colourpreview::ModelColourOf(m_model);
  const uint32_t id = PictureId(m_colour, model.newerEngine, static_cast<int32_t>(m_working.ColorAdjListId), alternate);
  // The picture comes from the module that the owner window was created with.
  auto* module = reinterpret_cast<HMODULE>(GetWindowLongPtrW(m_owner, GWLP_HINSTANCE));
  HBITMAP picture = LoadPngResource(module, id, kPanelPictureBackground);
  if (!picture) {
    debugmsg::Failure("CColorPreview::Draw", "the sample picture is missing or cannot be decoded");
    return;
  }
  BITMAP format{};
  GetObjectW(picture, sizeof format, &format);
  // A negative offset means the picture is larger than the area. Width 100 and picture 131 give
  // -15.5, truncated to -15; the next lines turn that into source column 15 and target column 0,
  // and 100 columns are copied.
  int x0 = static_cast<int>((width - format.bmWidth) / 2.0), y0 = static_cast<int>((height - format.bmHeight) / 2.0);
  int sx = 0, sy = 0;
  if (x0 < 0) sx = -x0, x0 = 0;
  if (y0 < 0) sy = -y0, y0 = 0;
  // The adjustment changes the bitmap itself. As it was loaded for this paint alone, adjustments
  // do not add up from one paint to the next.
  if (AdjustsPicture()) {
    colourpreview::PreviewInputs in;
    in.settings = &m_working;
    in.model = model;
    in.presetForm = m_colour;
    in.brightness = m_brightness;
    in.contrast = m_contrast;
    (void)colourpreview::AdjustBitmapPixels(picture, in);  // a picture that cannot be adjusted is shown as it is
  }
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(source, picture);
  BitBlt(target, origin.x + x0, origin.y + y0, std::min<int>(format.bmWidth, width), std::min<int>(format.bmHeight, height),
         source, sx, sy, SRCCOPY);
  SelectObject(source, previous);
  DeleteDC(source);
  DeleteObject(picture);
}
