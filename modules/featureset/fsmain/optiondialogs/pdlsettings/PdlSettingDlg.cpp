// The PDL settings dialog (PdlSettingDlg.h).
#include "optiondialogs/pdlsettings/PdlSettingDlg.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDL.h"
#include "pdlkit/ApiPDLDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/FontSubstitution.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/library.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace Model = modelrec::Model;
using D = PDLSettingDlg;

// Fills a combo box with the model's printer languages that have an active module record, binds
// the chosen language's module and keeps an option box in step with the choice. Each list item
// packs a record number and a language id; m_pdlNumber and m_pdlId hold the selected pair, and
// m_optionChecked holds the box. Filling the list, selecting in it and binding the module must run
// in that order, as each step reads what the one before left. Until WriteBack the choice lives in
// those members, and WriteBack then carries it into the setup data, the DEVMODE and the security
// lists.
constexpr ControlTextEntry kPdlSettingTexts[] = {
    {D::kListLabel, D::kListLabelString}, {D::kSettings, D::kSettingsString}, {D::kOption, D::kOptionString}};

// The UI languages (low byte) whose list leaves out language 4.
constexpr uint32_t kPdlSkip4Languages[] = {1, 5, 8, 13, 14, 17, 18, 21, 25, 29, 30, 31, 39, 41, 57, 192, 193};
// Languages of special rules: 1 and 2 are left out in universal-driver mode; 5 and 9 keep the
// option on, 4 and 7 keep it off, and with 2 the model's flags decide.
constexpr uint8_t kPdlPcl = PdlLanguage::Pcl, kPdlPcl5e = PdlLanguage::Pcl5e, kPdlZorbitalk = PdlLanguage::Zorbitalk,
                  kPdlFive = 5, kPdlPdf = PdlLanguage::Pdf, kPdlOakt = PdlLanguage::Oakt, kPdlZpdl = PdlLanguage::Zpdl,
                  kPdlPclXl = PdlLanguage::PclXl, kPdlNone = PdlLanguage::None;
// Module records are read up to this number (the setup data keeps the number in a byte).
constexpr uint32_t kPdlLastRecord = 255;
// Counts WCHARs including the terminator, so a name shows at most 399 characters.
constexpr size_t kPdlNameChars = 400;
constexpr int kPdlWiderLanguage = 39, kPdlWiderBy = 55;
constexpr int kPdlNarrowerListLanguage = 42, kPdlNarrowerBy = 15;
// The ZPDL TrueType default: model kinds and the least sub-kinds it applies from.
constexpr uint32_t kPdlTrueTypeKindA = 1, kPdlTrueTypeSubKindA = 33, kPdlTrueTypeKindB = 2,
                   kPdlTrueTypeSubKindB = 28;

std::string RecordName(uint32_t n) { return "PDL" + std::to_string(n); }
// The low byte of the flags is the language id and the bits above it are separate: flags 0x303
// give language 3.
uint8_t LanguageOf(const ModuleEntryRecord& record) { return static_cast<uint8_t>(record.dwFlags & 0xFF); }
uint16_t NumberOf(LRESULT item) { return static_cast<uint16_t>(static_cast<uint32_t>(item) & 0xFFFF); }
// Undoes the packing of FillPdlList: 0xB0001 gives id 0xB = 11 here and number 1 in NumberOf.
uint16_t IdOf(LRESULT item) { return static_cast<uint16_t>((static_cast<uint32_t>(item) >> 16) & 0xFF); }

bool EqualsNoCase(char a, char b) {
  // The casts matter, because std::tolower is undefined for a negative char other than EOF.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The caller's DEVMODE's one-time marker: the last byte of its private part, or null.
uint8_t* TrueTypeMarker(DEVMODEW* devmode) {
  if (!devmode || devmode->dmDriverExtra == 0) return nullptr;
  // With dmSize 220 and dmDriverExtra 1000 this is byte 1219, the last one the DEVMODE owns.
  return reinterpret_cast<uint8_t*>(devmode) + devmode->dmSize + devmode->dmDriverExtra - 1;
}

// A private record's u32 field when the record holds it.
template <class F>
bool Holds(const DevmodePrivateRecord* record, F field) {
  // A record too short for the field, or a null one, counts as not having it, so callers test this
  // before ReadField.
  return record && record->dwLength >= field.end();
}

}  // namespace

PDLSettingDlg::PDLSettingDlg()
    : COptionDlg(kNumbers, kPdlSettingTexts, static_cast<int>(std::size(kPdlSettingTexts))) {}

// OnDestroy may have released everything already; ReleaseModule nulls what it frees, so the second
// call does nothing.
PDLSettingDlg::~PDLSettingDlg() { ReleaseModule(); }

bool PDLSettingDlg::IsModuleFileName(const char* name) {
  // "VZ??QX64.dll": the pattern the module manager searches the driver directory with.
  static constexpr char kPattern[] = "VZ??QX64.dll";
  // The exact length of 12 is checked first, so the loop below can index name without a bound of
  // its own.
  if (!name || !IsPlainModuleFileName(name) || std::strlen(name) != sizeof kPattern - 1) return false;
  for (size_t i = 0; i + 1 < sizeof kPattern; ++i) {
    if (kPattern[i] == '?') {
      // Each '?' stands for one letter or digit, so "VZXLQX64.dll" and "vz5eqx64.DLL" pass while
      // "VZ_1QX64.dll" does not.
      if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    } else if (!EqualsNoCase(kPattern[i], name[i])) {
      return false;
    }
  }
  return true;
}

// Also sets m_skipPdl4, which FillPdlList reads, so the template must be asked for before the
// dialog is initialised.
uint16_t PDLSettingDlg::GetTemplateID() {
  CApiPrinterData* pd = PrinterData();
  const uint16_t language = LanguageInForce(pd ? pd->GetUILanguage() : static_cast<uint16_t>(kEnglish));
  // Only the primary language in the low byte is looked up: 0x411 gives 17, which is in the table,
  // and 0x409 gives 9, which is not.
  m_skipPdl4 = std::find(std::begin(kPdlSkip4Languages), std::end(kPdlSkip4Languages), language & 0xFFu) !=
               std::end(kPdlSkip4Languages);
  return COptionDlg::GetTemplateID();
}

// Without a model record each flag reads as clear.
bool PDLSettingDlg::ModelHas(FieldBit<uint32_t> bit) const { return m_pModelRecord && ReadBit(m_pModelRecord, bit); }

// Walks the model's language ids in their order and, for each, searches the module records from
// PDL1 up. The result goes to m_entryCount; it can be one more than the items in the list, see the
// return.
uint16_t PDLSettingDlg::FillPdlList() {
  HWND list = GetDlgItem(Window(), kPdlList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  CApiPrinterData* pd = PrinterData();
  const ModelRecord* model = m_pModelRecord;
  const uint32_t modelLength = model ? model->dwLength : 0;
  const uint16_t count = model ? modelrec::Value(model, Model::PdlIdCount) : 0;
  const bool universal = pd && pd->GetUniversalFlag();
  bool skipped = false;
  int entries = 0;
  for (uint16_t i = 0; pd && i < count; ++i) {
    const auto element = FieldElement(Model::PdlIds, i);
    // The count comes from the record itself, so each element is checked against the record's
    // stated length before it is read.
    if (element.end() > modelLength) break;
    const uint16_t wanted = ReadField(model, element);
    if (m_skipPdl4 && wanted == kPdlZorbitalk) continue;
    for (uint32_t n = 1; n <= kPdlLastRecord; ++n) {
      ModuleEntryRecord record{};
      // Records are numbered without gaps as far as this search goes: the first missing number
      // ends it, and a record behind a hole is not found.
      if (!pd->GetModuleRecord(RecordName(n).c_str(), &record)) break;
      if (!(record.dwFlags & ModuleActive)) continue;
      const uint8_t language = LanguageOf(record);
      // Tested before the language is compared, so an active record of either language sets
      // skipped even while another language is being looked for.
      if (universal && (language == kPdlPcl || language == kPdlPcl5e)) {
        skipped = true;
        continue;
      }
      if (language != wanted) continue;
      WCHAR name[kPdlNameChars] = {};
      pd->LoadString(record.dwKind, name, kPdlNameChars, nullptr, false);
      name[kPdlNameChars - 1] = 0;
      const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The number goes in the low word and the language in the bits from 16 up: record 3 of
      // language 3 becomes 0x30003. CB_ADDSTRING's answer is used as the index, so the data stays
      // with its text even if the box sorts.
      SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(n | (uint32_t{language} << 16)));
      ++entries;
      // One entry per wanted language: later active records of the same language are ignored, and
      // FindPdlRecord picks by the same rule.
      break;
    }
  }
  if (entries == 0) {
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"XPS"));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(kFallbackEntry));
    entries = 1;
  }
  // Languages held back in universal mode add one in total, however many records were passed over:
  // one listed entry plus two held back gives 2.
  return static_cast<uint16_t>(entries + (universal && skipped ? 1 : 0));
}

// Looks for the stored language id first, then for its module number, and at last takes the first
// entry. Whichever matches, m_pdlId and m_pdlNumber end up describing the selected item.
void PDLSettingDlg::SelectCurrentPdl() {
  CApiPrinterData* pd = PrinterData();
  m_pdlId = ReadField(m_pSetupData, SetupField::PdlId);
  // Taken before the fallbacks below can change m_pdlId, so WriteBack also sees a language
  // substituted here as a change.
  m_originalPdlId = m_pdlId;
  m_pdlNumber = static_cast<uint16_t>(pd ? pd->FindPdlModuleNumber(m_pdlId) : 0);
  HWND list = GetDlgItem(Window(), kPdlList);
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  auto itemAt = [&](LRESULT i) { return SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0); };
  for (LRESULT i = 0; i < count; ++i) {
    if (IdOf(itemAt(i)) == m_pdlId) {
      m_pdlNumber = NumberOf(itemAt(i));
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  for (LRESULT i = 0; i < count; ++i) {
    if (NumberOf(itemAt(i)) == m_pdlNumber) {
      m_pdlId = IdOf(itemAt(i));
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  if (count > 0) {
    // The same pair is taken from the fallback item when no module was listed: number 1, id 11.
    m_pdlNumber = NumberOf(itemAt(0));
    m_pdlId = IdOf(itemAt(0));
  }
}

// Searches by m_pdlId, which must be set before the call. On false the caller's record may hold
// the last one examined, so it must not be used.
bool PDLSettingDlg::FindPdlRecord(ModuleEntryRecord* record) {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return false;
  // The first active record of the language: the one the list made its entry from.
  for (uint32_t n = 1; n <= kPdlLastRecord; ++n) {
    if (!pd->GetModuleRecord(RecordName(n).c_str(), record)) return false;
    if ((record->dwFlags & ModuleActive) && LanguageOf(*record) == m_pdlId) return true;
  }
  return false;
}

// Can be called at any time and repeatedly: deleting null is harmless and each pointer is cleared.
// The code of the objects' destructors lies in the module, so freeing the library first would
// leave the deletes calling unmapped code.
void PDLSettingDlg::ReleaseModule() {
  // The objects go before their library.
  delete m_optionDialog;
  m_optionDialog = nullptr;
  delete m_pdlObject;
  m_pdlObject = nullptr;
  if (m_module) FreeLibrary(m_module);
  m_module = nullptr;
}

bool PDLSettingDlg::LoadPdlModule(const ModuleEntryRecord& record) {
  // The old module goes before the new name is even checked, so a refused record leaves nothing
  // bound.
  ReleaseModule();
  CApiPrinterData* pd = PrinterData();
  // One byte longer than the field and zeroed, so the name is terminated even when it fills the
  // whole field.
  char file[sizeof record.szRenderFile + 1] = {};
  std::memcpy(file, record.szRenderFile, sizeof record.szRenderFile);
  if (!IsModuleFileName(file)) {
    debugmsg::Failure("PDLSettingDlg::LoadPdlModule", "the module record names no plain module file", file);
    return false;
  }
  const WCHAR* directory = pd ? pd->GetDriverDirectory() : nullptr;
  std::u16string wide = directory ? directory : u"";
  const size_t slash = wide.rfind(u'\\');
  if (slash == std::u16string::npos) {
    debugmsg::Failure("PDLSettingDlg::LoadPdlModule", "the driver directory has no backslash");
    return false;
  }
  // Keeps everything up to and including the last backslash: "C:\drv\3\" stays whole, while
  // "C:\drv\3" would become "C:\drv\".
  wide.resize(slash + 1);
  for (const char* c = file; *c; ++c) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  std::string narrow;
  // '?' marks a character outside ASCII. It cannot occur in a Windows file name, so finding one
  // below means the narrow path would not name the file.
  for (char16_t c : wide) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  if (narrow.find('?') == std::string::npos)
    m_module = modulefolder::LoadFromItsFolder(narrow.c_str(), "PDLSettingDlg::LoadPdlModule");
  // Reached both when the path could not be narrowed and when the narrow load failed.
  if (!m_module) m_module = modulefolder::LoadFromItsFolder(wide.c_str(), "PDLSettingDlg::LoadPdlModule");
  return m_module != nullptr;
}

// Finds the record for m_pdlId, loads its file and asks the module's GetClass for the class the
// record names. When GetClass is missing or answers null, the library stays loaded until the next
// ReleaseModule.
bool PDLSettingDlg::CreatePdlObject() {
  ModuleEntryRecord record{};
  if (!FindPdlRecord(&record) || !LoadPdlModule(record)) return false;
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(m_module, "GetClass"));
  if (!getClass) {
    debugmsg::Failure("PDLSettingDlg::CreatePdlObject", "the module has no GetClass");
    return false;
  }
  char className[sizeof record.szRenderClass + 1] = {};
  std::memcpy(className, record.szRenderClass, sizeof record.szRenderClass);
  m_pdlObject = static_cast<CApiPDL*>(getClass(className, kHostVersion));
  return m_pdlObject != nullptr;
}

// Uses the module that CreatePdlObject left loaded and does not load one itself. The dialog object
// outlives the call and is deleted on the next opening or in ReleaseModule.
void PDLSettingDlg::OpenPdlOptions() {
  ModuleEntryRecord record{};
  if (!FindPdlRecord(&record) || !m_module) return;
  auto getClass = reinterpret_cast<void* (*)(const char*, unsigned)>(GetProcAddress(m_module, "GetClass"));
  if (!getClass) return;
  delete m_optionDialog;
  m_optionDialog = static_cast<CApiPDLDlg*>(getClass(kOptionDialogClass, kHostVersion));
  if (!m_optionDialog) {
    debugmsg::Failure("PDLSettingDlg::OpenPdlOptions", "the module has no option dialog");
    return;
  }
  // What the module's dialog stores on its OK stays stored; its answer is not used.
  (void)m_optionDialog->DoModal(Window(), m_module, PrivateRecord(), m_pCollection);
}

void PDLSettingDlg::UpdateSettingsButton() {
  // A null m_pdlObject is tested first, so the button is greyed when nothing is bound.
  EnableWindow(GetDlgItem(Window(), kSettings), m_pdlObject && m_pdlObject->IsOptionDialogEnabled());
}

void PDLSettingDlg::UpdateOptionEnable() {
  // The listed languages fix the option's value in UpdateOptionCheck, so the user may not change
  // it; kPdlPcl5e joins them when the model forces it.
  const bool off = (m_pdlId == kPdlPcl5e && ModelHas(MB::PdlOptionForcedPcl5e)) ||
                   m_pdlId == kPdlFive || m_pdlId == kPdlOakt || m_pdlId == kPdlPdf || m_pdlId == kPdlZorbitalk;
  EnableWindow(GetDlgItem(Window(), kOption), !off);
}

// Sets m_optionChecked by the first rule that fits: the model's need for the stored bit, then the
// language's own rule, then the stored bit. With initial false, a language without a rule keeps
// the current tick, so a tick cleared by passing through language 7 stays cleared on the next such
// language.
void PDLSettingDlg::UpdateOptionCheck(bool initial) {
  const uint8_t stored = ReadBit(m_pSetupData, kSetupPdlOption) ? 1 : 0;
  // Outranks the language rules: even a language that forces the option on shows it clear here.
  if (ModelHas(MB::PdlOptionNeedsSetup) && !stored) {
    m_optionChecked = 0;
  } else if (m_pdlId == kPdlPcl5e) {
    // A two-way default read from the model's flags: 1 and 2 both tick the box after a change of
    // language, and another value leaves the tick as it was.
    const uint32_t pcl5eDefault =
        m_pModelRecord ? (modelrec::Value(m_pModelRecord, Model::FlagsC) >> MB::Pcl5eOptionShift) & MB::Pcl5eOptionMask : 0;
    if (ModelHas(MB::PdlOptionForcedPcl5e))
      m_optionChecked = 1;
    else if (initial)
      m_optionChecked = stored;
    else if (pcl5eDefault == 1 || pcl5eDefault == 2)
      m_optionChecked = 1;
  } else if (m_pdlId == kPdlFive || m_pdlId == kPdlOakt) {
    m_optionChecked = 1;
  } else if (m_pdlId == kPdlZorbitalk || m_pdlId == kPdlPdf) {
    m_optionChecked = 0;
  } else if (initial) {
    m_optionChecked = stored;
  }
  ShowOption();
}

void PDLSettingDlg::ShowOption() { CheckDlgButton(Window(), kOption, m_optionChecked ? BST_CHECKED : BST_UNCHECKED); }

void PDLSettingDlg::AdjustForLanguage() {
  HWND w = Window();
  const uint16_t language = LanguageInForce(PrinterData() ? PrinterData()->GetUILanguage() : 0) & 0xFF;
  if (language == kPdlWiderLanguage) {
    GrowWindow(w, kPdlWiderBy, 0);
    GrowItem(w, kOption, kPdlWiderBy, 0);
    GrowItem(w, kFrame, kPdlWiderBy, 0);
    // The buttons are moved by the same 55 that the window grew, which keeps their distance from
    // its far edge.
    for (int id : {kSettings, IDOK, IDCANCEL}) MoveItem(w, id, kPdlWiderBy, 0);
  } else if (language == kPdlNarrowerListLanguage) {
    GrowItem(w, kListLabel, kPdlNarrowerBy, 0);
    GrowItem(w, kPdlList, -kPdlNarrowerBy, 0);
    GrowItem(w, kOption, kPdlNarrowerBy, 0);
    // Growing by 15 and moving back by 15 extends the box on its leading side and leaves its other
    // edge in place.
    MoveItem(w, kOption, -kPdlNarrowerBy, 0);
  }
}

bool PDLSettingDlg::SinglePdl() const {
  return m_pModelRecord && modelrec::Value(m_pModelRecord, Model::PdlIdCount) == 1 &&
         ReadBit(m_pModelRecord, MB::SinglePdlLayout);
}

void PDLSettingDlg::LayoutSinglePdl() {
  if (!SinglePdl()) return;
  HWND w = Window();
  RECT label{}, option{};
  GetDlgItemClientRect(kListLabel, &label, w);
  GetDlgItemClientRect(kOption, &option, w);
  // The box takes the label's place: its leading edge lines up with the label's (the right
  // edge in a mirrored dialog, whose client coordinates run from the right).
  MoveItem(w, kOption, label.left - option.left, 0);
  // Adds the label's width to the box. With the label at 10 to 60 and the box starting at 80, the
  // box moves by -70 and grows by 50.
  GrowItem(w, kOption, label.right - label.left, 0);
  // Disabled as well as hidden, because a hidden control's keyboard mnemonic can still work in a
  // Windows dialog.
  for (int id : {kFrame, kListLabel, kPdlList, kSettings}) DisableItem(w, id);
  for (int id : {kListLabel, kPdlList, kSettings}) HideItem(w, id);
  SkipReLayout();
}

// Brings the controls into a usable state when CreatePdlObject fails, while opening (atInit) or
// after a new choice. If no language is active, no message appears and the list stays open to the
// user; otherwise the list is disabled after an error box.
void PDLSettingDlg::OnBindFailed(bool atInit) {
  HWND w = Window();
  CApiPrinterData* pd = PrinterData();
  uint8_t number = 0;
  // Missing printer data is treated like the answer that no language is active.
  const uint8_t answer = pd ? pd->GetDefaultPdl(&number) : kPdlNone;
  const bool noneActive = answer == kPdlNone;
  if (!noneActive) MessageBoxA(w, kLoadFailedText, kLoadFailedCaption, MB_ICONERROR);
  const bool forced = ModelHas(MB::PdlOptionForcedPcl5e);
  if (atInit) {
    m_optionChecked = forced ? 1 : (ReadBit(m_pSetupData, kSetupPdlOption) ? 1 : 0);
    ShowOption();
    for (int id : {kFrame, kPdlList, kOption, kSettings}) DisableItem(w, id);
  } else {
    if (forced) m_optionChecked = 1;
    ShowOption();
    DisableItem(w, kFrame);
    if (!noneActive) DisableItem(w, kPdlList);
    DisableItem(w, kOption);
    DisableItem(w, kSettings);
    // With nothing selected CB_GETCURSEL gives -1, the data query then gives CB_ERR, and the
    // number is left alone.
    const LRESULT item = SendDlgItemMessageW(w, kPdlList, CB_GETITEMDATA,
                                             static_cast<WPARAM>(SendDlgItemMessageW(w, kPdlList, CB_GETCURSEL, 0, 0)), 0);
    if (item != CB_ERR && NumberOf(item) != m_pdlNumber) {
      m_pdlNumber = NumberOf(item);
      UpdateOptionCheck(false);
      UpdateOptionEnable();
    }
  }
  if (noneActive) {
    EnableItem(w, kFrame);
    EnableItem(w, kPdlList);
    HideItem(w, kOption);
    HideItem(w, kSettings);
  }
  // Comes last because the lines above may have enabled the frame and list again, which the
  // single-language layout has to turn off.
  if (atInit) LayoutSinglePdl();
}

bool PDLSettingDlg::OnInitDialog() {
  HWND w = Window();
  if (ReadBit(m_pSetupData, kSetupPdlListFixed)) DisableItem(w, kPdlList);
  m_entryCount = FillPdlList();
  SelectCurrentPdl();
  if (!CreatePdlObject()) {
    OnBindFailed(true);
    // A failed binding does not stop the dialog from opening; it shows the state that OnBindFailed
    // set.
    return true;
  }
  UpdateSettingsButton();
  UpdateOptionCheck(true);
  UpdateOptionEnable();
  AdjustForLanguage();
  LayoutSinglePdl();
  return true;
}

void PDLSettingDlg::OnSelectionChange() {
  HWND list = GetDlgItem(Window(), kPdlList);
  const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return;
  const LRESULT item = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
  // Set before CreatePdlObject, which searches the records by this id. m_pdlNumber must still hold
  // the old number here, as both paths below compare with it to detect a real change.
  m_pdlId = IdOf(item);
  if (!CreatePdlObject()) {
    OnBindFailed(false);
    return;
  }
  UpdateSettingsButton();
  // Picking the entry already in force rebinds its module but leaves the user's tick alone.
  if (NumberOf(item) != m_pdlNumber) {
    m_pdlNumber = NumberOf(item);
    UpdateOptionCheck(false);
    UpdateOptionEnable();
  }
}

void PDLSettingDlg::OnCommand(int controlId, int notification) {
  switch (controlId) {
    case kPdlList:
      // Sent when the user completes a choice, not while moving through the open list or after
      // cancelling it, so modules are not loaded for entries merely passed over.
      if (notification == CBN_SELENDOK) OnSelectionChange();
      break;
    case kSettings: OpenPdlOptions(); break;
    // The field is what WriteBack stores; the control's own state is never read back, so each
    // click has to flip the field too.
    case kOption: m_optionChecked = m_optionChecked ? 0 : 1; break;
    default: break;
  }
}

// Applies a TrueType default once for certain models when kPdlZpdl is chosen with the option
// clear. The marker byte remembers this: the first OK sets DMTT_SUBDEV and marker 1, a second OK
// changes nothing, and an OK with another language or the option ticked resets the marker so the
// default can apply again.
void PDLSettingDlg::ApplyTrueTypeDefault() {
  const ModelRecord* model = m_pModelRecord;
  if (!model || modelrec::Code(model) == MB::kZpdlTrueTypeBitmapCode || !ReadBit(model, MB::ZpdlTrueTypeDefault)) return;
  const uint32_t flagsB = modelrec::Value(model, Model::FlagsB);
  const uint32_t kind = (flagsB >> MB::KindShift) & MB::KindMask;
  const uint32_t subKind = ReadBit(model, MB::SubKindAt250) ? modelrec::Value(model, Model::SubKind)
                                                             : (flagsB >> MB::SubKindShift) & MB::SubKindMask;
  // Kind 1 qualifies from sub-kind 33 and kind 2 from 28, so 1/32 and 2/27 are left out, as is any
  // other kind.
  if (!((kind == kPdlTrueTypeKindA && subKind >= kPdlTrueTypeSubKindA) ||
        (kind == kPdlTrueTypeKindB && subKind >= kPdlTrueTypeSubKindB)))
    return;
  uint8_t* marker = TrueTypeMarker(m_pDevMode);
  if (!marker) return;
  if (m_pdlId == kPdlZpdl && !m_optionChecked) {
    if (*marker != 0) return;
    m_pDevMode->dmTTOption = DMTT_SUBDEV;
    if (auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord()))
      s->SettingFlags &= ~SettingsBit::TrueTypeHandling.mask;
    *marker = 1;
  } else {
    *marker = 0;
  }
}

// Updates the flag byte of one entry and writes the whole list back. The index runs through the
// printer's list and on into the user's, and package selects which pair of value names and which
// entry layout apply.
void PDLSettingDlg::UpdateSecurityList(bool package, uint32_t inTemp, uint32_t index) {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  namespace L = securitylists;
  const std::string countName = package ? "JwSecurityPkgSWMCount" : "JwSecurityWmarkCount";
  const std::string dataName = package ? "JwSecurityPkgSWMData" : "JwSecurityWmarkData";
  const size_t entrySize = package ? L::kPackageEntrySize : L::kWatermarkEntrySize;
  const size_t flagAt = package ? L::PackageFlag.offset : L::WatermarkFlag.offset;
  const size_t savedAt = package ? L::PackageSavedFlag.offset : L::WatermarkSavedFlag.offset;
  // The list is read and written under the same names: the working list while the entry lies
  // there, else the saved one.
  uint32_t count = 0;
  uint32_t size = sizeof count;
  std::string prefix;
  if (inTemp && pd->GetPrinterDataValue(("Temp" + countName).c_str(), &count, &size) && size == sizeof count && count)
    prefix = "Temp";
  if (prefix.empty()) {
    count = 0;
    size = sizeof count;
    if (!pd->GetPrinterDataValue(countName.c_str(), &count, &size) || size != sizeof count || count == 0) return;
  }
  // A size query answers false (more data) with the size.
  uint32_t listSize = 0;
  (void)pd->GetPrinterDataValue((prefix + dataName).c_str(), nullptr, &listSize);
  if (listSize == 0) return;
  // Multiplied in 64 bits so that a huge stored count cannot wrap round to a matching size.
  if (listSize != uint64_t{count} * entrySize) {
    debugmsg::Failure("PDLSettingDlg::UpdateSecurityList", "the list's size is not its count of entries",
                      (prefix + dataName).c_str());
    return;
  }
  uint32_t userCount = 0, userSize = sizeof userCount, userListSize = 0;
  if (!pd->GetUserValue(countName.c_str(), &userCount, &userSize) || userSize != sizeof userCount) userCount = 0;
  if (userCount) (void)pd->GetUserValue(dataName.c_str(), nullptr, &userListSize);
  // A user list whose size does not fit its count is treated as empty, so no index can reach into
  // it.
  if (userListSize != uint64_t{userCount} * entrySize) userCount = 0;
  // With 5 printer entries and 2 user entries, index 4 is the printer's last, 5 and 6 are the
  // user's 0 and 1, and 7 is refused.
  if (index >= uint64_t{count} + userCount) {
    debugmsg::Failure("PDLSettingDlg::UpdateSecurityList", "the chosen entry lies beyond the lists");
    return;
  }
  const bool inPrinterList = index < count;
  const std::string name = inPrinterList ? prefix + dataName : dataName;
  const size_t bytes = (inPrinterList ? count : userCount) * entrySize;
  std::unique_ptr<uint8_t[]> list(new (std::nothrow) uint8_t[bytes]);
  if (!list) return;
  uint32_t read = static_cast<uint32_t>(bytes);
  const bool ok = inPrinterList ? pd->GetPrinterDataValue(name.c_str(), list.get(), &read)
                                : pd->GetUserValue(name.c_str(), list.get(), &read);
  // The list may have changed since its size was asked; anything but a full read is dropped rather
  // than written back in part.
  if (!ok || read != bytes) return;
  uint8_t* entry = list.get() + (inPrinterList ? index : index - count) * entrySize;
  // Ticking forces the flag on, and clearing the tick restores the value kept in the entry's saved
  // byte.
  entry[flagAt] = m_optionChecked ? 1 : entry[savedAt];
  // The count is written only after the data succeeded. Note the argument order:
  // SetPrinterDataValue takes the type before the data, SetUserValue after it.
  const bool written = inPrinterList
                           ? pd->SetPrinterDataValue(name.c_str(), REG_BINARY, list.get(), read) &&
                                 pd->SetPrinterDataValue((prefix + countName).c_str(), REG_DWORD, &count, sizeof count)
                           : pd->SetUserValue(name.c_str(), list.get(), REG_BINARY, read) &&
                                 pd->SetUserValue(countName.c_str(), &userCount, REG_DWORD, sizeof userCount);
  if (!written) debugmsg::Failure("PDLSettingDlg::UpdateSecurityList", "the list could not be written", name.c_str());
}

void PDLSettingDlg::UpdateSecurityWatermarks() {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  DevmodePrivateRecord* package = pd->FindDevModeRecord(securityblock::kId, 0);
  DevmodePrivateRecord* selection = pd->FindDevModeRecord(securityselection::kId, 0);
  const bool packageOn = Holds(package, securityblock::EntryIndex) && ReadField(package, securityblock::On);
  // Done before the selection is examined, so the package is switched off even when the selection
  // record is absent or off.
  if (packageOn && m_pdlId != kPdlPclXl) WriteField(package, securityblock::On, 0u);
  if (!Holds(selection, securityselection::EntryIndex) || !ReadField(selection, securityselection::On)) return;
  if (m_pdlId != kPdlPclXl) {
    WriteField(selection, securityselection::On, 0u);
    return;
  }
  if (packageOn)
    UpdateSecurityList(true, ReadField(package, securityblock::InTempList), ReadField(package, securityblock::EntryIndex));
  else
    UpdateSecurityList(false, ReadField(selection, securityselection::InTempList),
                       ReadField(selection, securityselection::EntryIndex));
}

void PDLSettingDlg::WriteBack() {
  WriteField(m_pSetupData, SetupField::PdlRecordNumber, static_cast<uint8_t>(m_pdlNumber & 0xFF));
  WriteBit(m_pSetupData, kSetupPdlOption, m_optionChecked != 0);
  // Needs the option ticked, while ApplyTrueTypeDefault sets DMTT_SUBDEV only with it clear, so
  // the two do not undo each other in one OK.
  if (m_optionChecked && m_pDevMode && m_pDevMode->dmTTOption == DMTT_SUBDEV) m_pDevMode->dmTTOption = DMTT_DOWNLOAD;
  WriteField(m_pSetupData, SetupField::PdlId, static_cast<uint8_t>(m_pdlId));
  if (m_pdlId != m_originalPdlId) {
    HDC screen = GetDC(nullptr);
    if (CApiPrinterData* pd = PrinterData(); pd && screen) {
      CFontSubstitution table(screen, pd);
      if (table.Load(true) != 0)
        debugmsg::Failure("PDLSettingDlg::WriteBack", "the substitution table of the new language could not be stored");
    }
    // The table was given this DC and its scope has ended by now, so it is destroyed before the DC
    // is released.
    if (screen) ReleaseDC(nullptr, screen);
  }
  ApplyTrueTypeDefault();
  UpdateSecurityWatermarks();
}

void PDLSettingDlg::OnDestroy() { ReleaseModule(); }
