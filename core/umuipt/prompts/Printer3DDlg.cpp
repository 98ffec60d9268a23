/*
 * Runs a modal dialog with a message, OK and Cancel, and paints a printer picture that an outside
 * library renders into memory as a BMP stream. DoModal attaches the job data, picks a template by
 * language and starts the dialog; WM_INITDIALOG sets the texts, measures the picture frame and
 * then loads, binds and feeds the library. WM_PAINT only reads the outcome: m_pictureBits stays
 * null until a stream has been fetched, and OnPaint draws two text lines instead while it is null.
 * A step that fails on the picture path returns early without closing the dialog.
 */
#include "Printer3DDlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "JobPrompt.h"
#include "PromptText.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

namespace {

constexpr int kPicture = 1026;
constexpr int kMessage = 1027;
constexpr int kPrinterViewCaption = 1028;
// Passed as both width and height, so the library is asked for a 200 by 200 picture whatever the
// size of the dialog's frame; OnPaint crops it to fit.
constexpr int kStreamSide = 200;
constexpr uint32_t kColourPart1 = 0xC19762;
constexpr uint32_t kColourPart2 = 0xB4E119;
constexpr int kOptionAfterSetup = 16;
constexpr char kSharedFiles[] = "SOFTWARE\\Zembria Orlo\\Shared Files";
// A BMP file opens with a 14-byte file header, so the info header starts at this offset in the
// stream.
constexpr size_t kBmpFileHeader = 14;


using CheckDisplayFn = int (*)(const char16_t*);
using CreateBmpFn = void (*)(int);
using SetDataPathFn = void (*)(uint64_t, const char*);
using SetPictureFn = void (*)(uint64_t, uint16_t, uint16_t, uint32_t, uint16_t);
using SetColorFn = void (*)(uint64_t, int, uint32_t);
using PictureFn = void (*)(uint64_t);
using SetDistanceFn = void (*)(uint64_t, float);
using SetOptionFn = void (*)(uint64_t, int);
using SetIdFn = void (*)(int, uint16_t);
using SetAlertFn = void (*)(HWND, int);
using SetHighlightFn = void (*)(uint64_t, uint32_t, uint32_t);
using GetBitmapStreamFn = int (*)(int, int, void*, uint32_t*);

// Bind3DFunctions demands every one of these before the first is called, which is why later Entry
// calls use the pointer without a null test. A name newly called through Entry must be added here
// or be tested at the call. Names that are not called here, such as Vis3Da_GetMotionID, still
// cause a library without them to be refused.
const char* const kRequired[] = {"Vis3Da_Create",       "Vis3Da_SetPicture",   "Vis3Da_SetHighlight",
                                 "Vis3Da_SetColor",     "Vis3Da_SetOption",    "Vis3Da_ShowLeftSide",
                                 "Vis3Da_SetDistance",  "Vis3Da_GetBitmapStream", "Vis3Da_CreateBmp",
                                 "Vis3Da_SetDataPath",  "Vis3Da_SetAlert",     "Vis3Da_SetMotionID",
                                 "Vis3Da_SetMotionIDS", "Vis3Da_SetCameraID",  "Vis3Da_GetMotionID",
                                 "Vis3Da_GetCameraID"};

// The size goes in as the room available and comes back as the size read. A value that is not
// exactly four bytes long counts as absent, so the caller moves on to its next choice.
bool ReadShared(const char* name, DWORD* value) {
  DWORD size = sizeof *value;
  return jobprompt::ReadRegistryValue(HKEY_LOCAL_MACHINE, kSharedFiles, name, value, &size) && size == sizeof *value;
}

}  // namespace

CPrinter3DDlg::CPrinter3DDlg() = default;

// The library stays loaded for the dialog's whole life because Entry looks names up in m_library
// at each call. The stream is the dialog's own memory, so it doesn't depend on the library being
// loaded.
CPrinter3DDlg::~CPrinter3DDlg() {
  if (m_library) FreeLibrary(m_library);
  m_stream.clear();
  if (m_common) m_common->Clear();
}

// Setup data and device mode are plain pointers obtained from data and are not freed here, so data
// has to outlive the dialog. With null data both are null too, and a non-null m_setup therefore
// implies a non-null m_data.
void CPrinter3DDlg::Attach(HWND parent, HMODULE resources, CApiPrinterData* data) {
  m_parent = parent;
  m_resources = resources;
  m_data = data;
  m_setup = data ? reinterpret_cast<const uint8_t*>(data->GetSetupData()) : nullptr;
  m_devMode = data ? data->GetDevMode() : nullptr;
}

// The low byte of a language identifier selects the language and the full value tells regions
// apart. 0x0C0C gives 12 and is turned down as Canadian French, while 0x040C also gives 12 and is
// accepted. In the same way 0x0816, Portuguese of Portugal, is turned down and 0x0416 accepted.
bool CPrinter3DDlg::UsesNewTemplate() {
  const uint16_t language = m_data ? m_data->GetUILanguage() : 0x409;
  switch (language & 0xFF) {
    case 7: case 9: case 10: case 16: case 19: return true;
    case 12: return language != 0x0C0C;
    case 22: return language != 0x0816;
    default: return false;
  }
}

// Besides returning the template id this stores m_language, which LayoutControls needs later, so
// it must run before the dialog is created. An override in the setup data replaces the user
// interface language. Templates 164 and 162 depend on the language alone; 163 also requires Vista
// or later and UsesNewTemplate, and 161 is the fallback.
uint16_t CPrinter3DDlg::ChooseTemplate() {
  uint16_t language = m_data ? m_data->GetUILanguage() : 0x409;
  if (m_setup && ReadField(m_setup, SetupField::LanguageOverrideOn))
    language = static_cast<uint16_t>(ReadField(m_setup, SetupField::LanguageOverride) & 0xFFFF);
  m_language = language & 0xFF;
  switch (m_language) {
    case 1: case 13: return 164;
    case 17: return 162;
    case 18: case 192: case 193: return 161;
    default: return m_data && m_data->IsVistaOrLater() && UsesNewTemplate() ? 163 : 161;
  }
}

INT_PTR CPrinter3DDlg::DoModal(HWND parent, HMODULE resources, CApiPrinterData* data) {
  Attach(parent, resources, data);
  // Attach has to come first: the choice reads m_data and m_setup.
  const uint16_t id = ChooseTemplate();
  return RunModal(resources, MAKEINTRESOURCEW(id), parent);
}

INT_PTR CPrinter3DDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  HWND window = Window();
  switch (message) {
    case WM_INITDIALOG:
      // FALSE tells Windows not to set the default keyboard focus.
      OnInitDialog(window);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(window, LOWORD(wParam));
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also validates the update region. Without the BeginPaint and EndPaint pair
      // Windows would keep sending WM_PAINT.
      HDC dc = BeginPaint(window, &paint);
      OnPaint(dc, paint.rcPaint);
      EndPaint(window, &paint);
      return TRUE;
    }
    case WM_HELP:
    case WM_CONTEXTMENU:
      return TRUE;
    default:
      return FALSE;
  }
}

void CPrinter3DDlg::LoadTexts() {
  auto text = [&](int id, uint32_t string) {
    // A control that the chosen template lacks is skipped.
    if (HWND item = GetDlgItem(Window(), id)) SetWindowTextW(item, jobprompt::LoadText(m_data, string, 400).c_str());
  };
  text(kPrinterViewCaption, 8910);
  text(kMessage, 8911);
  text(IDOK, 915);
  text(IDCANCEL, 916);
  const std::u16string title = jobprompt::LoadText(m_data, 8912, 260);
  std::copy(title.begin(), title.end(), m_title);
}

// The order matters. LoadTexts fills m_title before it is shown as the caption, and the picture
// frame is measured before LayoutControls, which is harmless because that method moves the buttons
// and the message but not the picture.
void CPrinter3DDlg::OnInitDialog(HWND window) {
  LoadTexts();
  const ModelRecord* model = m_data ? m_data->GetModelInfo() : nullptr;
  uint32_t kind = 0, subKind = 0;
  // A local object supplies the kinds because m_kind is filled only in Bind3DFunctions, which runs
  // later and not at all when the library is missing.
  CPrinterCommonData kinds(m_data);
  kinds.GetModelKinds(&kind, &subKind);
  const uint16_t number = model ? ReadField(model, modelrec::Model::SubKind) : 0;
  // These model numbers get message 8916 in place of the 8911 set by LoadTexts. 41 and 49 qualify
  // only with kind 2, and 44 only with kind 1, the same pairs that ApplyAlertOrMotion tests.
  const bool special = number == 37 || number == 38 || ((number == 41 || number == 49) && kind == 2) ||
                       (number == 44 && kind == 1);
  SetDlgItemTextW(window, kMessage, jobprompt::LoadText(m_data, special ? 8916 : 8911, 400).c_str());
  if (HWND picture = GetDlgItem(window, kPicture)) {
    RECT r{};
    GetWindowRect(picture, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // GetWindowRect reports screen coordinates, but OnPaint draws in client coordinates, so both
    // corners are converted.
    ScreenToClient(window, &corners[0]);
    ScreenToClient(window, &corners[1]);
    m_pictureRect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  }
  SetWindowTextW(window, m_title);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  LayoutControls();
  Init3DPicture();
}

// Makes room for longer message text in four languages by growing the dialog downwards. With
// language 8, for example, delta is 40: a message 60 pixels high becomes 100, and OK and Cancel
// move down by 40. Other languages leave the template as it is.
void CPrinter3DDlg::LayoutControls() {
  int delta = 0;
  if (m_language == 8 || m_language == 25) delta = 40;
  if (m_language == 10 || m_language == 12) delta = 30;
  if (!delta) return;
  RECT r{};
  GetWindowRect(Window(), &r);
  MoveWindow(Window(), r.left, r.top, r.right - r.left, r.bottom - r.top + delta, TRUE);
  for (int id : {IDOK, IDCANCEL, kMessage}) {
    HWND item = GetDlgItem(Window(), id);
    if (!item) continue;
    GetWindowRect(item, &r);
    POINT corner = {r.left, r.top};
    // MoveWindow places a child relative to its parent's client area, so the screen position must
    // be converted. The dialog's own top left corner has not moved, so growing it first doesn't
    // disturb this result.
    ScreenToClient(Window(), &corner);
    if (id == kMessage)
      MoveWindow(item, corner.x, corner.y, r.right - r.left, r.bottom - r.top + delta, TRUE);
    else
      MoveWindow(item, corner.x, corner.y + delta, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

// Decides whether a picture is wanted and, if so, prepares it. Each early return leaves
// m_pictureAvailable false, which makes OnPaint fall back to text.
void CPrinter3DDlg::Init3DPicture() {
  m_show3D = 1;
  const std::u16string directory = m_data && m_data->GetDriverDirectory() ? m_data->GetDriverDirectory() : u"";
  const std::string narrowDirectory = prompttext::Narrow(directory.c_str(), 0);
  // The file name comes from the machine's choice between the library's two names, never from
  // a value a user can write.
  m_library = modulefolder::LoadFromItsFolder((narrowDirectory + GetVis3DLibraryPath()).c_str(), "CPrinter3DDlg");
  // For the universal driver the library has already been loaded at this point; the destructor
  // releases it.
  if (!m_library || CJobPrompt::IsUniversalDriver(m_data)) return;
  // This entry point is optional and not in kRequired, hence the null test. Its result doesn't
  // influence the picture.
  if (auto check = Entry<CheckDisplayFn>("Vis3Da_CheckDisplayDriver")) (void)check(directory.c_str());
  DWORD show = 0, disable = 0;
  bool available = false;
  // Show3D takes precedence: Disable3D is consulted only when Show3D can't be read. Show3D = 0
  // switches the picture off and any other value tries to bind; Disable3D switches it off only
  // when it is exactly 1. With neither value present the picture is tried.
  if (ReadShared("Show3D", &show)) {
    m_show3D = show;
    available = show != 0 && Bind3DFunctions();
  } else if (ReadShared("Disable3D", &disable) && disable == 1) {
    available = false;
  } else {
    available = Bind3DFunctions();
  }
  if (!available) return;
  if (SetupPicture()) {
    // RenderPicture returns at once unless this is set, so it must precede the call below.
    m_prepared = true;
    m_pictureAvailable = true;
    ApplyAlertOrMotion();
    RenderPicture();
  }
}

// Fills m_kind, m_subKind and m_pictureFlag, which SetupPicture, ApplyAlertOrMotion and
// MaskOfSource depend on, then verifies the library. The caller must have loaded m_library
// already.
bool CPrinter3DDlg::Bind3DFunctions() {
  CPrinterCommonData kinds(m_data);
  kinds.GetModelKinds(&m_kind, &m_subKind);
  const ModelRecord* model = m_data ? m_data->GetModelInfo() : nullptr;
  m_pictureFlag = model && (ReadField(model, modelrec::Model::FlagsB) & modelrec::ModelBit::PictureFlag);
  for (const char* name : kRequired)
    if (!GetProcAddress(m_library, name)) return false;
  // The mode follows the Show3D value kept in m_show3D: 2 passes 1, and any other value passes 2.
  Entry<CreateBmpFn>("Vis3Da_CreateBmp")(m_show3D == 2 ? 1 : 2);
  return true;
}

// Builds the mask in two stages: installed options first, then input bins on top of that result.
// If the options can't be read they count as zero entries; if the bins can't be read, the option
// mask alone is returned.
uint32_t CPrinter3DDlg::ComputeFeatureMask() {
  if (!m_common) m_common = std::make_unique<CPrinterCommonData>(m_data);
  if (!m_common) return 0;
  OptionItem* options = nullptr;
  int optionCount = 0;
  if (!m_common->GetInstalledOptionItems(&options, &optionCount)) optionCount = 0;
  const uint32_t mask = m_common->ComputeOptionFeatureMask(options, optionCount, 0);
  InstallItem* bins = nullptr;
  int binCount = 0;
  if (!m_common->GetInputBins(&bins, &binCount)) return mask;
  // The install flags are set on the bins before the mask is computed from them.
  m_common->SetMediaSourceInstallFlag(bins, binCount, m_setup ? ReadField(m_setup, SetupField::InstalledOptions) : 0);
  return m_common->ComputeBinFeatureMask(bins, binCount, mask);
}

// Describes the printer to the library. It returns false before Vis3Da_SetPicture when the model
// has no kind or sub-kind, and the caller then skips rendering.
bool CPrinter3DDlg::SetupPicture() {
  if (m_show3D == 0) return false;
  const std::string directory = prompttext::Narrow(m_data->GetDriverDirectory() ? m_data->GetDriverDirectory() : u"", 0);
  Entry<SetDataPathFn>("Vis3Da_SetDataPath")(m_pictureHandle, directory.c_str());
  const uint32_t features = ComputeFeatureMask();
  if (m_kind == 0 || m_subKind == 0) return false;
  const ModelRecord* model = m_data->GetModelInfo();
  const bool flag = (ReadField(model, modelrec::Model::FlagsA) & modelrec::ModelBit::PictureVariant) != 0;
  const uint32_t code = ReadField(model, modelrec::Model::FlagsB) & modelrec::ModelBit::PictureVariantCodeMask;
  // The variant starts as 1 if the model's flag is set and falls back to 0 for codes 3, 7 and 8 or
  // when the PictureVariantOff bit is set. A nonzero Word278 beats both: flag set with code 7
  // gives 0, but with Word278 = 5 the result is 5.
  uint16_t variant = flag ? 1 : 0;
  if (flag && (code == 3 || code == 7 || code == 8 || (ReadField(model, modelrec::Model::FlagsE) &
                                                       modelrec::ModelBit::PictureVariantOff)))
    variant = 0;
  if (const uint16_t override = ReadField(model, modelrec::Model::Word278)) variant = override;
  Entry<SetPictureFn>("Vis3Da_SetPicture")(m_pictureHandle, static_cast<uint16_t>(m_kind),
                                           static_cast<uint16_t>(m_subKind), features, variant);
  Entry<SetColorFn>("Vis3Da_SetColor")(m_pictureHandle, 1, kColourPart1);
  Entry<SetColorFn>("Vis3Da_SetColor")(m_pictureHandle, 2, kColourPart2);
  float distance = 0;
  bool left = false;
  // Models without a table row get neither the side nor the distance call and keep the library's
  // own view.
  if (CameraDistance(m_kind, m_subKind, &distance, &left)) {
    if (left) Entry<PictureFn>("Vis3Da_ShowLeftSide")(m_pictureHandle);
    Entry<SetDistanceFn>("Vis3Da_SetDistance")(m_pictureHandle, distance);
  }
  Entry<SetOptionFn>("Vis3Da_SetOption")(m_pictureHandle, kOptionAfterSetup);
  return true;
}

// Looks the sub-kind up in a table of inclusive ranges for its kind. Kind 1 with sub-kind 22 falls
// in {21, 22} and gives 2.0; kind 2 with sub-kind 7 gives 2.0 and the left side. Gaps, such as
// sub-kind 8 of kind 1, values above 100 and other kinds return false and leave both outputs
// untouched.
bool CPrinter3DDlg::CameraDistance(uint32_t kind, uint32_t subKind, float* distance, bool* leftSide) {
  struct Row {
    uint32_t from, to;
    float distance;
    bool left;
  };
  static const Row kKind1[] = {{1, 1, 1.6f, false},   {2, 2, 1.4f, false},   {3, 4, 1.6f, false},   {5, 5, 2.6f, false},
                               {6, 7, 1.25f, false},  {9, 9, 1.4f, false},   {10, 12, 1.5f, false}, {13, 13, 2.6f, false},
                               {14, 14, 1.5f, false}, {15, 15, 2.6f, false}, {16, 16, 1.5f, true},  {17, 17, 1.5f, false},
                               {18, 18, 2.8f, false}, {19, 19, 1.5f, false}, {20, 20, 2.6f, false}, {21, 22, 2.0f, false},
                               {23, 23, 1.2f, false}, {24, 24, 1.5f, false}, {25, 25, 1.2f, false}, {26, 26, 1.5f, false},
                               {27, 27, 1.2f, false}, {28, 28, 2.6f, false}, {29, 29, 2.5f, false}, {30, 30, 1.5f, false},
                               {31, 32, 1.2f, false}, {33, 35, 1.6f, false}, {36, 37, 1.2f, false}, {38, 39, 1.5f, false},
                               {40, 40, 1.2f, false}, {41, 41, 2.5f, false}, {42, 45, 1.5f, false}, {46, 100, 2.0f, false}};
  static const Row kKind2[] = {{3, 3, 2.4f, false},   {4, 4, 2.5f, false},   {6, 7, 2.0f, true},    {8, 8, 1.75f, true},
                               {9, 9, 2.3f, false},   {10, 10, 2.5f, false}, {13, 14, 2.9f, false}, {15, 15, 2.3f, false},
                               {16, 16, 2.8f, false}, {17, 17, 2.5f, false}, {18, 18, 1.5f, false}, {19, 19, 2.0f, false},
                               {20, 20, 3.2f, false}, {21, 21, 1.5f, false}, {22, 22, 2.5f, false}, {23, 24, 2.0f, false},
                               {25, 28, 2.5f, false}, {29, 29, 1.5f, false}, {30, 31, 2.0f, false}, {32, 32, 3.2f, false},
                               {33, 33, 2.0f, false}, {34, 38, 2.5f, false}, {39, 39, 3.0f, false}, {40, 41, 1.5f, false},
                               {42, 44, 3.0f, false}, {45, 50, 1.5f, false}, {51, 51, 2.5f, false}, {52, 100, 2.0f, false}};
  // The ranges don't overlap, so the order of rows has no effect on the result.
  auto find = [&](const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (subKind >= rows[i].from && subKind <= rows[i].to) {
        *distance = rows[i].distance;
        *leftSide = rows[i].left;
        return true;
      }
    return false;
  };
  if (kind == 1) return find(kKind1, std::size(kKind1));
  if (kind == 2) return find(kKind2, std::size(kKind2));
  return false;
}

// Sends either a motion and camera pair or an alert, never both. Models that match no case still
// get an alert call, with 0.
void CPrinter3DDlg::ApplyAlertOrMotion() {
  const uint16_t number = ReadField(m_data->GetModelInfo(), modelrec::Model::SubKind);
  if ((number == 41 || number == 49) && m_kind == 2) {
    Entry<SetIdFn>("Vis3Da_SetMotionID")(0, 27);
    Entry<SetIdFn>("Vis3Da_SetCameraID")(0, 5);
  } else if (number == 44 && m_kind == 1) {
    Entry<SetIdFn>("Vis3Da_SetMotionID")(0, 18);
    Entry<SetIdFn>("Vis3Da_SetCameraID")(0, 5);
  } else {
    const int alert = number == 33 || number == 34 ? 60001 : number == 37 || number == 38 ? 40034 : 0;
    Entry<SetAlertFn>("Vis3Da_SetAlert")(Window(), alert);
  }
}

// Translates a paper source into the library's highlight bits, depending on the model and on the
// installed options. Bind3DFunctions must have set the kinds first. A false return leaves *mask
// unwritten.
bool CPrinter3DDlg::MaskOfSource(int source, uint32_t* mask) const {
  const uint32_t f = m_setup ? ReadField(m_setup, SetupField::InstalledOptions) : 0;
  const bool s = (m_kind == 1 && m_subKind == 18) || (m_kind == 2 && m_subKind == 16);
  const bool e = m_kind == 2 && (m_subKind == 4 || m_subKind == 14) && !m_pictureFlag;
  const bool f8 = f & 0x8, f10 = f & 0x10, f2 = f & 0x2;
  // Option bit 0x8 wins over 0x10 when both are set, and 0x2 changes the result of either. Options
  // 0x8 give 0x10, 0xA give 0x8, 0x10 give 0x100 and 0x12 give 0x40; with neither 0x8 nor 0x10 the
  // result is 0x4.
  auto ruleA = [&] { return f8 && !f2 ? 0x10u : f8 && f2 ? 0x8u : f10 && !f2 ? 0x100u : f10 && f2 ? 0x40u : 0x4u; };
  // Same precedence as ruleA, but there is no default: without 0x8 or 0x10 the source has no mask.
  // The comma expressions store the mask and then return true.
  auto ruleB = [&](uint32_t* m) {
    if (f8 && !f2) return *m = 0x20, true;
    if (f8 && f2) return *m = 0x10, true;
    if (f10 && !f2) return *m = 0x200, true;
    if (f10 && f2) return *m = 0x100, true;
    return false;
  };
  // Yields a mask only when 0x2 is installed together with 0x8 or 0x10.
  auto ruleC = [&](uint32_t* m) {
    if (f8 && f2) return *m = 0x20, true;
    if (f10 && f2) return *m = 0x200, true;
    return false;
  };
  switch (source) {
    case 2: *mask = e ? 0x8 : s ? ruleA() : 0x4; return true;
    case 3: *mask = e ? 0x4 : s ? (f8 && !f2 ? 0x8 : f10 && !f2 ? 0x40 : 0x2) : 0x2; return true;
    case 4:
      // For kind 1 the listed sub-kinds and those above 39 use 0x1000: 15 gives 0x1000, 16 gives
      // 0x800. Kind 2 defaults to 0x1000, with 18 and 29 as the exceptions.
      if (m_kind == 1) {
        *mask = m_subKind == 15 || m_subKind == 18 || m_subKind == 20 || m_subKind == 28 || m_subKind == 29 || m_subKind > 39
                    ? 0x1000 : 0x800;
        return true;
      }
      if (m_kind == 2) {
        *mask = m_subKind == 18 || m_subKind == 29 ? 0x800 : 0x1000;
        return true;
      }
      return false;
    case 5: case 260: *mask = 0x1000; return true;
    // A mask of 0 with true differs from false: RenderPicture then replaces the earlier highlight
    // with none, whereas false leaves it alone.
    case 7: *mask = 0; return true;
    case 11: case 262: case 263: *mask = m_kind == 2 && m_subKind == 13 ? 0x200 : 0x100; return true;
    case 14: *mask = 0x1; return true;
    case 257: return s ? ruleB(mask) : (*mask = 0x8, true);
    case 258: return s ? ruleC(mask) : (*mask = 0x10, true);
    case 259: *mask = 0x20; return true;
    case 261: *mask = 0x200; return true;
    case 264: *mask = ruleA(); return true;
    case 265: return ruleB(mask);
    case 266: return ruleC(mask);
    case 267: *mask = 0x400; return true;
    case 268: *mask = 0x2; return true;
    case 269: *mask = 0x4; return true;
    case 270: *mask = 0x8; return true;
    case 271: *mask = 0x10; return true;
    default: return false;
  }
}

// Highlights the job's paper source and fetches the finished picture into m_stream. m_pictureBits
// points into that vector, so it is reset whenever the vector is cleared and set only after a
// successful fetch.
void CPrinter3DDlg::RenderPicture() {
  if (!m_prepared) return;
  int source = m_devMode ? m_devMode->dmDefaultSource : 0;
  // With bin reassignment on, the source in the device mode is mapped to another one before the
  // mask is looked up.
  if (m_setup && (ReadField(m_setup, SetupField::Flags) & SetupFlag::BinReassignment))
    source = m_data->GetBinReassignment(static_cast<int16_t>(source));
  uint32_t mask = 0;
  if (MaskOfSource(source, &mask)) {
    // The library receives the previous mask along with the new one, so m_lastMask must be updated
    // after each call.
    Entry<SetHighlightFn>("Vis3Da_SetHighlight")(m_pictureHandle, m_lastMask, mask);
    m_lastMask = mask;
  }
  m_stream.clear();
  m_pictureBits = nullptr;
  auto stream = Entry<GetBitmapStreamFn>("Vis3Da_GetBitmapStream");
  uint32_t size = 0;
  // The first call passes no buffer and only asks for the size; the second fills the buffer.
  // Anything up to 54 bytes, the two headers alone, holds no picture.
  stream(kStreamSide, kStreamSide, nullptr, &size);
  if (size <= kBmpFileHeader + sizeof(BITMAPINFOHEADER)) return;
  m_stream.assign(size, 0);
  if (!stream(kStreamSide, kStreamSide, m_stream.data(), &size)) return;
  m_pictureBits = m_stream.data();
}

void CPrinter3DDlg::OnPaint(HDC dc, const RECT& paint) {
  // The black ground serves both outcomes: it surrounds a picture smaller than the frame and lies
  // behind the fallback text.
  FillRect(dc, &m_pictureRect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The picture comes from an outside library: its header is used only when it lies within
  // the stream and the bits it names are all there.
  if (m_pictureAvailable && m_pictureBits) {
    uint32_t bitsAt = 0;
    // The BMP file header keeps the offset of the pixel data at byte 10. Copying avoids reading a
    // 32-bit value from an unaligned address.
    std::memcpy(&bitsAt, m_stream.data() + 10, sizeof bitsAt);
    BITMAPINFOHEADER header;
    std::memcpy(&header, m_stream.data() + kBmpFileHeader, sizeof header);
    // A negative height marks a bitmap stored from the top down, so only its magnitude counts as
    // rows.
    const uint64_t rows = static_cast<uint64_t>(std::abs(header.biHeight));
    // Each DIB row is padded to a multiple of four bytes. 201 pixels at 24 bits are 4824 bits;
    // (4824 + 31) / 32 is 151, times 4 makes 604 bytes for 603 bytes of pixels. The 64-bit type
    // keeps the product from overflowing.
    const uint64_t stride = (static_cast<uint64_t>(std::max<LONG>(header.biWidth, 0)) * header.biBitCount + 31) / 32 * 4;
    if (header.biSize >= sizeof header && bitsAt >= kBmpFileHeader + header.biSize && bitsAt <= m_stream.size() &&
        stride * rows <= m_stream.size() - bitsAt) {
      const int width = m_pictureRect.right - m_pictureRect.left, height = m_pictureRect.bottom - m_pictureRect.top;
      // The info block (header and colours) lies 14 bytes into the file: copied out to an
      // aligned place before GDI reads it.
      std::vector<uint32_t> info((bitsAt - kBmpFileHeader + 3) / 4);
      std::memcpy(info.data(), m_stream.data() + kBmpFileHeader, bitsAt - kBmpFileHeader);
      // Source and target sizes are equal, so the picture is cropped and never scaled. The source
      // y of a bottom-up bitmap counts from the bottom row: with 200 rows and a frame 150 high it
      // is 50, which keeps the top 150 rows.
      StretchDIBits(dc, m_pictureRect.left, m_pictureRect.top, std::min<int>(width, header.biWidth),
                    std::min<int>(height, static_cast<int>(rows)), 0,
                    static_cast<int>(rows) - std::min<int>(height, static_cast<int>(rows)),
                    std::min<int>(width, header.biWidth), std::min<int>(height, static_cast<int>(rows)),
                    m_stream.data() + bitsAt, reinterpret_cast<const BITMAPINFO*>(info.data()),
                    DIB_RGB_COLORS, SRCCOPY);
      return;
    }
  }
  DrawNoPicture(dc, paint);
}

// With a paint rectangle reaching to 500, 400 and a picture 200 high, y0 is (400 - 200) / 2 = 100,
// so the lines start at 90 and 110 around x = 250.
CPrinter3DDlg::NoPictureLines CPrinter3DDlg::NoPicturePlacement(const RECT& paint, const RECT& picture) {
  constexpr int kLineGap = 10;
  const int y0 = (paint.bottom - (picture.bottom - picture.top)) / 2;
  return {paint.right / 2, y0 - kLineGap, y0 + kLineGap};
}

void CPrinter3DDlg::DrawNoPicture(HDC dc, const RECT& paint) {
  // The menu font of the system at 20 pixels, semi-bold, in Arial; without the system's
  // metrics a font of its own, 12 points on this DC.
  LOGFONTW font{};
  NONCLIENTMETRICSW metrics{};
  // Windows needs the structure size filled in before the call.
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = metrics.lfMenuFont;
    font.lfHeight = 20;
  } else {
    font.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for character height rather than cell height. At 96 dots per inch, 12
    // points become -16.
    font.lfHeight = -MulDiv(12, GetDeviceCaps(dc, LOGPIXELSY), 72);
  }
  font.lfWeight = 600;
  // The new name is copied without a terminator, so the old one must be wiped first; otherwise
  // "Segoe UI" would turn into "Arial UI".
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
  const std::u16string_view face = u"Arial";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = made ? SelectObject(dc, made) : nullptr;
  SetTextColor(dc, RGB(100, 100, 100));
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // Centred alignment makes the x given to TextOutW the middle of each line.
  SetTextAlign(dc, TA_CENTER);
  const NoPictureLines at = NoPicturePlacement(paint, m_pictureRect);
  const std::u16string first = jobprompt::LoadText(m_data, 25), second = jobprompt::LoadText(m_data, 26);
  TextOutW(dc, at.x, at.firstY, first.c_str(), static_cast<int>(first.size()));
  TextOutW(dc, at.x, at.secondY, second.c_str(), static_cast<int>(second.size()));
  if (made) {
    // A font can't be deleted while it is selected into a DC, so the old one goes back first. If
    // no font could be created, the text was drawn with the DC's current font and there is nothing
    // to undo.
    SelectObject(dc, old);
    DeleteObject(made);
  }
}
