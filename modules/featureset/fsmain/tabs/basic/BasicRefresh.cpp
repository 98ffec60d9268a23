// The Basic tab taking its records again when the collection refreshes (a profile applied or
// deleted, another printer chosen, the device settings changed): the settings record's
// positions follow the public DEVMODE (page size, source, media, copies, duplex), the lists the
// positions index are loaded where they are missing, the paper rules that hold whatever the
// page shows are applied, and the panel's lines and profile name follow.
#include <cstddef>
#include <cstring>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelLocks.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicTab.h"

namespace {

// 1: the profile module deleted the current profile; the tab that consumes it sets it to 0.
constexpr char kDeleteProfileValue[] = "Qv_DeleteProfile";

// dmDefaultSource from this value on names the automatic source with a media type: the value
// less this base is the media code.
constexpr int kSourceWithMediaBase = 10000;
constexpr uint16_t kAutomaticSource = 7;
// The combined source-and-media mode offers the automatic source on plain paper as media 1.
constexpr uint16_t kPlainPaperMedia = 284, kFirstMedia = 1;
// The DEVMODE paper numbers of a user-defined size and of the first custom size; a custom
// size number below this many falls back to the default paper when the list lacks it.
constexpr int kFirstCustomCode = 296, kCustomCodesWithFallback = 100;
// Custom-size unit (flags bits 0-3): tenths of a millimetre; else thousandths of an inch.
constexpr uint32_t kUnitMask = 0xF, kUnitTenthMillimetre = 2;
// The output bin whose simplex jobs may still be bound as the duplex setting says.
constexpr uint16_t kBindingOutputBin = 18;

// The position of the first model paper of that DEVMODE paper number; none when no record has it.
bool FindModelPaper(CApiPrinterData* pd, uint16_t code, uint16_t* index) {
  for (uint16_t i = 0;; ++i) {
    const ModelCapabilityRecord* r = pd->FindCapability(modelrec::kCatPaper, i);
    if (!r) return false;
    if (modelrec::Value(r, modelrec::Paper::Code) == code) {
      *index = i;
      return true;
    }
  }
}

// A custom size in tenths of a millimetre, from the unit its block names.
int16_t TenthMillimetres(uint32_t value, uint32_t unit) {
  if ((unit & kUnitMask) == kUnitTenthMillimetre) return static_cast<int16_t>(value);
  return static_cast<int16_t>(static_cast<double>(value / 100) * 25.4 + 0.5);
}

}  // namespace

void CControlSetBasic::RefreshClientBlock() {
  DriverSettingsFields* s = S();
  // Without an active policy the job-accounting and login values the record carries are a
  // previous user's: they go, and pages per sheet is back to one.
  if (ReadField(m_pSetup, SetupField::PolicyOn) == 0) {
    settingsmodel::ForgetPolicyLogin(s, false);
  }
  ApplyClientOptionFlags();
}

void CControlSetBasic::ApplyClientOptionFlags() {
  DriverSettingsFields* s = S();
  // The client option bytes become the policy's flags and values. The printer data derives
  // them only together with its device rules, which would also rewrite the DEVMODE (duplex,
  // colour mode) against positions this refresh has not brought up to date yet: it works on
  // a copy, and only the policy's words are taken from it.
  const size_t bytes = size_t{m_pDevMode->dmSize} + m_pDevMode->dmDriverExtra;
  const ptrdiff_t at = reinterpret_cast<uint8_t*>(s) - reinterpret_cast<uint8_t*>(m_pDevMode);
  if (at < 0 || static_cast<size_t>(at) + sizeof(DriverSettingsFields) > bytes) {
    debugmsg::Failure("CControlSetBasic::Refresh", "the settings record lies outside the DEVMODE");
    return;
  }
  std::vector<uint8_t> copy(reinterpret_cast<uint8_t*>(m_pDevMode), reinterpret_cast<uint8_t*>(m_pDevMode) + bytes);
  GetPrinterData()->PrepareDeviceRules(reinterpret_cast<DEVMODEW*>(copy.data()));
  const auto* derived = reinterpret_cast<const DriverSettingsFields*>(copy.data() + at);
  settingsmodel::CopyPolicyValues(s, derived, ~0u, false);
}

void CControlSetBasic::RefreshPageSize() {
  CApiPrinterData* pd = GetPrinterData();
  DriverSettingsFields* s = S();
  settingsmodel::SetPaperSize(s, rules::Model(m_pModel, modelrec::Model::DefaultPaperItem));
  const int paperCount = pd->CountCapabilities(modelrec::kCatPaper);
  const bool wide = custompaperlist::FormOf(pd) == custompaperlist::Form::Wide;
  const int code = m_pDevMode->dmPaperSize;
  bool standard = code < kFirstCustomCode;
  if (code == DMPAPER_USER) {
    // A size the application gave in the DEVMODE, in tenths of a millimetre.
    const uint32_t width = static_cast<uint32_t>(static_cast<int32_t>(m_pDevMode->dmPaperWidth));
    const uint32_t length = static_cast<uint32_t>(static_cast<int32_t>(m_pDevMode->dmPaperLength));
    settingsmodel::SetCustomPaperFlags(s, wide, 0, kUnitTenthMillimetre, kUnitMask);
    settingsmodel::SetCustomPaperSize(s, wide, 0, width, length);
    return;
  }
  if (!standard) {
    const int n = code - kFirstCustomCode;
    settingsmodel::SetPaperSize(s, static_cast<uint16_t>(paperCount + n));
    const bool loaded = m_customSizes.Load(pd);
    if (loaded && m_customSizes.CopyInto(m_pSettings, static_cast<size_t>(n), CustomPaperSizes::Block::PageSize)) return;
    // A size the list no longer holds gives way to the default paper.
    if (n >= kCustomCodesWithFallback) return;
    m_pDevMode->dmPaperSize = static_cast<int16_t>(DefaultPaperCode());
    standard = true;
  }
  uint16_t at = 0;
  if (FindModelPaper(pd, static_cast<uint16_t>(m_pDevMode->dmPaperSize), &at)) {
    settingsmodel::SetPaperSize(s, at);
    return;
  }
  m_pDevMode->dmPaperSize = static_cast<int16_t>(DefaultPaperCode());
  if (FindModelPaper(pd, static_cast<uint16_t>(m_pDevMode->dmPaperSize), &at)) settingsmodel::SetPaperSize(s, at);
}

void CControlSetBasic::WritePaperDimensions() {
  if (rules::PdlCode(m_pSetup) != PdlLanguage::None) return;
  if (!(m_pDevMode->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH))) return;
  CApiPrinterData* pd = GetPrinterData();
  const DriverSettingsFields* s = S();
  const int paperCount = pd->CountCapabilities(modelrec::kCatPaper);
  if (s->PaperSizeIndex < paperCount) {
    const ModelCapabilityRecord* r = pd->FindCapability(modelrec::kCatPaper, s->PaperSizeIndex);
    const bool sized = m_pDevMode->dmPaperSize >= DMPAPER_USER && r;
    m_pDevMode->dmPaperWidth = sized ? static_cast<int16_t>(modelrec::Value(r, modelrec::Paper::Width)) : 0;
    m_pDevMode->dmPaperLength = sized ? static_cast<int16_t>(modelrec::Value(r, modelrec::Paper::Length)) : 0;
    return;
  }
  const bool wide = custompaperlist::FormOf(pd) == custompaperlist::Form::Wide;
  const uint32_t unit = wide ? s->CustomPaperW[0].flags : s->CustomPaper[0].flags;
  m_pDevMode->dmPaperWidth = TenthMillimetres(wide ? s->CustomPaperW[0].width : s->CustomPaper[0].width, unit);
  m_pDevMode->dmPaperLength = TenthMillimetres(wide ? s->CustomPaperW[0].length : s->CustomPaper[0].length, unit);
}

void CControlSetBasic::RefreshSource() {
  DriverSettingsFields* s = S();
  const uint16_t modelSource = rules::Model(m_pModel, modelrec::Model::DefaultInputBinItem);
  settingsmodel::SetInputBin(s, modelSource);
  if (m_pDevMode->dmDefaultSource >= kSourceWithMediaBase) {
    m_pDevMode->dmMediaType = static_cast<DWORD>(m_pDevMode->dmDefaultSource - kSourceWithMediaBase);
    m_pDevMode->dmDefaultSource = kAutomaticSource;
  }
  const bool reassigned = rules::On(m_pSetup, SetupFlag::BinReassignment);
  if (!m_pSources || (reassigned && !m_pReassign)) {
    (void)m_pCommon->GetInputBins(&m_pSources, &m_nSources);
    if (reassigned && !m_pCommon->GetBinReassignTable(&m_pReassign)) m_pReassign = nullptr;
  }
  const int item = CurrentSourceItem();
  if (item >= 0) settingsmodel::SetInputBin(s, static_cast<uint16_t>(item));
  if (!m_pSources) return;

  // A source the printer does not have installed cannot feed the job, nor its covers and
  // interleaved sheets: the model's default source takes its place.
  (void)m_pCommon->SetMediaSourceInstallFlag(m_pSources, m_nSources, ReadField(m_pSetup, SetupField::InstalledOptions));
  if (s->InputBinIndex < m_nSources && !m_pSources[s->InputBinIndex].flag && modelSource < m_nSources) {
    settingsmodel::SetInputBin(s, modelSource);
    m_pDevMode->dmDefaultSource =
        static_cast<int16_t>(reassigned && m_pReassign ? m_pReassign[modelSource] >> 16
                                                       : modelrec::Value(m_pSources[modelSource].record, modelrec::InputBin::Value));
  }
  // Each field: its flag bit kept, the source above it.
  auto recheck = [&](uint16_t& field, uint16_t flag) {
    const uint16_t code = static_cast<uint16_t>(field >> SettingsBit::BinSourceShift);
    for (int i = 0; i < m_nSources; ++i)
      if (modelrec::Value(m_pSources[i].record, modelrec::InputBin::Value) == code) {
        if (!m_pSources[i].flag) field = static_cast<uint16_t>((modelSource << SettingsBit::BinSourceShift) | (field & flag));
        return;
      }
  };
  if (rules::On(s, SettingsBit::CoverOn)) recheck(s->CoverBinSource, SettingsBit::CoverSourceIsBin.mask);
  if (rules::On(s, SettingsBit::OhpInsertOn)) recheck(s->OhpInsertBinSource, SettingsBit::OhpSourceIsBin.mask);
  recheck(s->PageInsertBinSource, SettingsBit::InsertSourceIsBin.mask);
}

void CControlSetBasic::RefreshMedia() {
  DriverSettingsFields* s = S();
  if (!m_pMedia) (void)m_pCommon->GetMediaTypes(&m_pMedia, &m_nMedia);
  const uint32_t wanted = m_pDevMode->dmMediaType;
  int found = -1;
  for (int j = 0; j < m_nMedia; ++j)
    if (ReadField(m_pMedia[j].bytes, modelrec::MediaType::Value) == wanted) found = j;
  if (found < 0) {
    settingsmodel::SetMediaType(s, rules::Model(m_pModel, modelrec::Model::DefaultMediaTypeItem));
    return;
  }
  settingsmodel::SetMediaType(s, static_cast<uint16_t>(found));
  const uint16_t code = ReadField(m_pMedia[found].bytes, modelrec::MediaType::Value);
  if (rules::On(m_pSetup, SetupFlag::MediaTypeSources) && code == kPlainPaperMedia && m_pDevMode->dmDefaultSource == kAutomaticSource) {
    // The combined mode lists the automatic source on plain paper under the first media.
    m_pDevMode->dmMediaType = kFirstMedia;
    if (found + 1 < m_nMedia && ReadField(m_pMedia[found + 1].bytes, modelrec::MediaType::Value) == kFirstMedia)
      settingsmodel::SetMediaType(s, static_cast<uint16_t>(found + 1));
    return;
  }
  m_pDevMode->dmMediaType = code;
}

void CControlSetBasic::RefreshOutputBins() {
  if (GetPrinterData()->CountCapabilities(modelrec::kCatOutputBin) <= 0) return;
  (void)m_pCommon->GetOutputBins(&m_pOutputBins, &m_nOutputBins);
  if (m_pOutputBins)
    (void)m_pCommon->SetOutputBinInstallFlags(m_pOutputBins, m_nOutputBins, ReadField(m_pSetup, SetupField::InstalledOptions));
}

void CControlSetBasic::RefreshDuplex() {
  DriverSettingsFields* s = S();
  const int16_t duplex = m_pDevMode->dmDuplex;
  if (duplex == DMDUP_VERTICAL || duplex == DMDUP_HORIZONTAL) {
    settingsmodel::SetDuplexOn(s, true);
    settingsmodel::SetDuplexOffered(s, true);
    const uint16_t edge = duplex == DMDUP_VERTICAL ? settingsbit::BindingLongEdge : settingsbit::BindingShortEdge;
    settingsmodel::SetDuplexEdge(s, edge);
    return;
  }
  if (duplex != DMDUP_SIMPLEX) return;
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  if (rules::OneOf(pdl, {PdlLanguage::Pcl, PdlLanguage::Pcl5e, PdlLanguage::Zorbitalk, PdlLanguage::Pdf})) {
    // Where the device keeps the job or can turn the paper, the duplex setting stays and the
    // public field tells its binding.
    const uint32_t keeps = SetupFlag::StorageDevice.mask | SetupFlag::RamDisk.mask | SetupFlag::SecondStorage.mask;
    const ModelCapabilityRecord* bin = rules::On(s, SettingsBit::MailboxOn) ? nullptr : GetPrinterData()->GetCurrentOutputBin();
    if ((rules::DeviceFlags(m_pSetup) & keeps) || CanRotateAnyMedia() ||
        (bin && modelrec::Value(bin, modelrec::OutputBin::Value) == kBindingOutputBin)) {
      const bool bound = rules::On(s, SettingsBit::DuplexOn) && !NeedsDriverPageHandling(m_pModel, s, m_pSetup);
      m_pDevMode->dmDuplex =
          bound ? static_cast<int16_t>(s->DuplexBinding & settingsbit::DuplexBindingEdge) : static_cast<int16_t>(DMDUP_SIMPLEX);
    }
    return;
  }
  if (!NeedsJobBuffering()) settingsmodel::SetDuplexOn(s, false);
}

void CControlSetBasic::Refresh(CApiPrinterData*) {
  // The collection's printer data is the one refreshed; the tab's pointers follow it.
  if (!HoldRecords(true)) return;
  CApiPrinterData* pd = GetPrinterData();
  m_pModel = pd->GetModelInfo();
  m_pCommon = GetCommonData();
  if (!m_pModel || !m_pCommon) return;
  DriverSettingsFields* s = S();

  RefreshClientBlock();
  RefreshPageSize();
  WritePaperDimensions();
  if (rules::On(s, SettingsBit::PrintSizeIsPaper)) settingsmodel::SetPrintSize(s, s->PaperSizeIndex);
  // A policy's pages per sheet cannot be printed on a long paper: the default paper replaces
  // a long paper chosen before the policy came.
  if (rules::On(s, SettingsBit::PagesPerSheetForced) && s->LongPaperFlag) {
    settingsmodel::SetLongPaper(s, false);
    m_pDevMode->dmPaperSize = static_cast<int16_t>(DefaultPaperCode());
    settingsmodel::SetPaperSize(s, FindPaperIndexByCode());
    settingsmodel::SetPrintSize(s, 0);
    settingsmodel::SetPrintSizeFollowsPaper(s, true);
  }
  RefreshSource();
  RefreshMedia();
  s->CopyCount = static_cast<uint16_t>(m_pDevMode->dmCopies);
  // The page writes its copies back when it is left: it holds the refreshed count from now on.
  if (IsInitialised()) m_nCopies = basicrules::LimitCopies(m_pDevMode->dmCopies, m_nMaxCopies);

  // A user who may not change the printer can be left with a custom paper whose list another
  // user deleted: the page size then becomes the default paper.
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  if (owner && (pd->IsReadOnly() || pd->IsPrinterDataWriteProtected()))
    (void)m_customSizes.CheckPageSize(pd, m_pSettings, m_pDevMode);
  RefreshOutputBins();

  // A DEVMODE that does not carry the duplex leaves it, and the panel, as they are.
  if (!(m_pDevMode->dmFields & DM_DUPLEX)) return;
  RefreshDuplex();
  // PDF has no page rotation, and no custom paper.
  if (rules::PdlCode(m_pSetup) == PdlLanguage::Pdf) {
    rules::Put(s, SettingsBit::Rotated, false);
    if (s->PaperSizeIndex >= pd->CountCapabilities(modelrec::kCatPaper)) {
      settingsmodel::ChoosePaperFollowed(s, 0);
    }
  }

  CPanelDlg* panel = Panel();
  if (!panel) return;
  if (panel->IsCreated()) panel->UpdateAllLines();
  // The profile the panel names is gone once the profile module deleted it.
  if (TakeProfileSignal(kDeleteProfileValue)) panel->UpdateProfileName(false);
}
