#include "settings/SPKGSettings.h"
#include <winsock2.h>
#include <iphlpapi.h>
#include <cstdio>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ResourceHandler.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace sr = securityrecords;

namespace {

constexpr char16_t kHolderModuleFile[] = u"VZSPQX64.dll";
constexpr uint32_t kUndefinedNameId = 8018;
constexpr uint32_t kUndefinedTrackingId = 8218;
constexpr uint32_t kDefaultSize = 72, kDefaultAngle = 30, kDefaultPattern = 14, kDefaultShading = 1;
constexpr int32_t kDefaultContrast = 4;
constexpr size_t kFieldTextBytes = sr::kNameChars * sizeof(char16_t);  // ids 0-3

// The English texts of the ids the defaults read, for a holder without a reader (no host).
struct EnglishText {
  uint32_t id;
  const char16_t* text;
};
constexpr EnglishText kEnglish[] = {
    {kUndefinedNameId, u"Undefined"}, {kUndefinedTrackingId, u"Undefined"}, {sr::kBlackNameId, u"Black"},
    {8016, u"Confidential"},
};

// The default face by the primary UI language.
const char* DefaultFace(uint16_t language) {
  switch (language & 0xFF) {
    case 17: return "MS PGothic";
    case 18: return "Gulim";
    case 30: return "Microsoft Sans Serif";
    case 192: return "SimSun";
    case 193: return "MingLiU";
    default: return "ARIAL";
  }
}

void CopyText(char16_t* field, size_t chars, const char16_t* text) {
  size_t n = 0;
  while (text && n + 1 < chars && text[n]) ++n;
  std::fill(field, field + chars, u'\0');
  if (n) std::memcpy(field, text, n * sizeof(char16_t));
}

}  // namespace

CSPKGSettings::CSPKGSettings(CApiPrinterData* host, int kind) {
  if (kind == kKindWatermark) {
    m_kind = kind;
    std::memset(&m_record.watermark, 0, sizeof m_record.watermark);
  } else if (kind == kKindIDTracking) {
    m_kind = kind;
    std::memset(&m_record.tracking, 0, sizeof m_record.tracking);
  }
  if (!host) return;
  m_host = host;
  std::u16string path;
  if (const WCHAR* dir = host->GetDriverDirectory()) path = reinterpret_cast<const char16_t*>(dir);
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path += kHolderModuleFile;
  bool fixed = false;
  uint16_t language = host->GetUILanguage();
  if (const SetupData* setup = host->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn)) {
    fixed = true;
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  }
  m_reader = new CResourceHandler(reinterpret_cast<const WCHAR*>(path.c_str()), true, fixed ? language : host->GetUILanguage());
}

CSPKGSettings::~CSPKGSettings() { delete m_reader; }

CSPKGSettings* CSPKGSettings::Assign(CSPKGSettings* destination, const CSPKGSettings* source) {
  if (!destination || !source || destination == source) return destination;
  if (source->m_kind == kKindWatermark)
    std::memcpy(&destination->m_record.watermark, &source->m_record.watermark, sizeof(sr::SecurityWatermarkRecord));
  else if (source->m_kind == kKindIDTracking)
    std::memcpy(&destination->m_record.tracking, &source->m_record.tracking, sizeof(sr::IDTrackingRecord));
  destination->m_kind = source->m_kind;
  destination->m_host = source->m_host;
  destination->m_reader = source->m_reader;
  return destination;
}

void CSPKGSettings::SetHost(CApiPrinterData* host) {
  m_host = host;
  m_reader = nullptr;
}

bool CSPKGSettings::OverprintForced() const {
  if (!m_host) return false;
  const ModelRecord* model = m_host->GetModelInfo();
  return model && (modelrec::Value(model, modelrec::Model::FlagsD) & modelrec::ModelBit::SecurityOverprintForced);
}

void* CSPKGSettings::GetValuePtr(int id) {
  sr::SecurityWatermarkRecord& r = m_record.watermark;
  switch (id) {
    case sr::kName: return r.name;
    case sr::kLine1: case sr::kLine2: case sr::kLine3: return r.lines[id - sr::kLine1];
    case sr::kLineType1: case sr::kLineType2: case sr::kLineType3: return &r.lineTypes[id - sr::kLineType1];
    case sr::kFace: return r.face;
    case sr::kColour: return &r.colour;
    case sr::kColourNameId: return &r.colourNameId;
    case sr::kColourName: return r.colourName;
    case sr::kSize: return &r.size;
    case sr::kStyle: return &r.style;
    case sr::kOutline: r.outline = 1; return &r.outline;
    case sr::kAngle: return &r.angle;
    case sr::kFooter: return &r.footer;
    case sr::kFooterPosition: return &r.footerPosition;
    case sr::kPattern: return &r.pattern;
    case sr::kPatternShading: return &r.patternShading;
    case sr::kTextContrast: return &r.textContrast;
    case sr::kOverprint: case sr::kUserOverprint:
      if (OverprintForced()) r.overprint = 1;
      return id == sr::kOverprint ? &r.overprint : &r.userOverprint;
    case sr::kType: return &r.type;
    case sr::kImagePath: return r.imagePath;
    case sr::kReserved24: return &r.reserved192;
    case sr::kHolderKind: return &m_kind;
    default: return nullptr;
  }
}

void CSPKGSettings::SetValue(int id, const void* value) {
  if (id < 0 || id > sr::kHolderKind) return;
  if (id == sr::kOutline) {
    m_record.watermark.outline = 1;
    return;
  }
  if (!value) return;
  if (id == sr::kHolderKind) {
    std::memcpy(&m_kind, value, sizeof m_kind);
    return;
  }
  void* field = GetValuePtr(id);
  size_t size = sizeof(uint32_t);
  if (id <= sr::kLine3) size = kFieldTextBytes;
  else if (id == sr::kFace) size = sr::kFaceBytes;
  else if (id == sr::kColourName) size = sr::kColourNameChars * sizeof(char16_t);
  else if (id == sr::kImagePath) size = sr::kPathChars * sizeof(char16_t);
  else if (id == sr::kFooter || id == sr::kOverprint || id == sr::kUserOverprint) size = 1;
  std::memmove(field, value, size);
  // Texts stay terminated within their fields whatever the caller handed in.
  if (id <= sr::kLine3 || id == sr::kColourName || id == sr::kImagePath)
    static_cast<char16_t*>(field)[size / sizeof(char16_t) - 1] = 0;
  if (id == sr::kFace) static_cast<char*>(field)[size - 1] = 0;
  if (id == sr::kOverprint && OverprintForced()) m_record.watermark.overprint = 1;
}

void CSPKGSettings::SetLineText(int slot, const char16_t* text) {
  if (char16_t* field = GetLineText(slot)) CopyText(field, sr::kNameChars, text);
}

char16_t* CSPKGSettings::GetLineText(int slot) {
  if (slot == 0) return m_record.tracking.name;
  if (slot >= 1 && slot < kLineTextSlots) return m_record.tracking.slots[slot - 1];
  return nullptr;
}

bool CSPKGSettings::LoadText(uint32_t id, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (m_reader && m_reader->LoadString(static_cast<uint16_t>(id), reinterpret_cast<WCHAR*>(out),
                                       static_cast<uint32_t>(capacity), nullptr, false) > 0)
    return true;
  for (const EnglishText& e : kEnglish)
    if (e.id == id) {
      CopyText(out, capacity, e.text);
      return true;
    }
  out[0] = 0;
  return false;
}

void CSPKGSettings::SetWatermarkDefaults(CApiPrinterData* host) {
  if (host && !m_host) m_host = host;
  sr::SecurityWatermarkRecord& r = m_record.watermark;
  std::memset(&r, 0, sizeof r);
  LoadText(kUndefinedNameId, r.name, sr::kNameChars);
  std::memcpy(r.lines[0], r.name, sizeof r.name);
  r.lineTypes[0] = sr::kLineUserDefined;
  const uint16_t language = m_reader ? m_reader->GetLanguage() : (host ? host->GetUILanguage() : 9);
  std::strncpy(r.face, DefaultFace(language), sizeof r.face - 1);
  r.colour = RGB(0, 0, 0);
  LoadText(sr::kBlackNameId, r.colourName, sr::kColourNameChars);
  r.colourNameId = sr::kBlackNameId;
  r.size = kDefaultSize;
  r.angle = kDefaultAngle;
  r.outline = 1;
  r.pattern = kDefaultPattern;
  r.patternShading = kDefaultShading;
  r.textContrast = kDefaultContrast;
  r.userOverprint = OverprintForced() ? 1 : 0;
  r.type = sr::kTypeText;
}

void CSPKGSettings::SetIDTrackingDefaults(CApiPrinterData* host) {
  if (host && !m_host) m_host = host;
  sr::IDTrackingRecord& r = m_record.tracking;
  std::memset(&r, 0, sizeof r);
  LoadText(kUndefinedTrackingId, r.name, sr::kNameChars);
  constexpr uint32_t kKinds[] = {sr::kSlotDateTime, sr::kSlotUserName, sr::kSlotComputerName, sr::kSlotMacAddress};
  for (size_t i = 0; i < std::size(kKinds); ++i) r.slotKinds[i] = kKinds[i];
  r.colour = RGB(0, 0, 0);
  LoadText(sr::kBlackNameId, r.colourName, sr::kColourNameChars);
  r.colourNameId = sr::kBlackNameId;
  r.patternSize = 0;
  r.mode = sr::kModeVerify;
  r.readOnly = 0;
}

void CSPKGSettings::GetComputerName(char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  DWORD size = static_cast<DWORD>(capacity);
  if (!GetComputerNameW(reinterpret_cast<WCHAR*>(out), &size)) out[0] = 0;
}

bool CSPKGSettings::GetIPAddress(char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  CopyText(out, capacity, u"0.0.0.0");
  char16_t wide[260] = {};
  GetComputerName(wide, 260);
  char name[260] = {};
  for (size_t i = 0; i + 1 < sizeof name && wide[i]; ++i) {
    if (wide[i] > 0x7F) return false;  // a host name is plain ASCII
    name[i] = static_cast<char>(wide[i]);
  }
  if (!name[0]) return false;
  const hostent* host = gethostbyname(name);
  if (!host || host->h_length != 4 || !host->h_addr_list || !host->h_addr_list[0]) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
  char text[16] = {};
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  std::u16string address(text, text + std::strlen(text));
  CopyText(out, capacity, address.c_str());
  return true;
}

void CSPKGSettings::GetUserName(char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  DWORD size = static_cast<DWORD>(capacity);
  if (!GetUserNameW(reinterpret_cast<WCHAR*>(out), &size) || !out[0]) CopyText(out, capacity, u"Current User");
}

bool CSPKGSettings::GetMacAddress(char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  ULONG size = 0;
  if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size < sizeof(IP_ADAPTER_INFO)) return false;
  std::vector<IP_ADAPTER_INFO> adapters(size / sizeof(IP_ADAPTER_INFO) + 1);
  size = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
  if (GetAdaptersInfo(adapters.data(), &size) != ERROR_SUCCESS || adapters[0].AddressLength == 0) return false;
  const IP_ADAPTER_INFO& first = adapters[0];
  std::u16string text;
  for (UINT i = 0; i < first.AddressLength && i < sizeof first.Address; ++i) {
    char part[4] = {};
    std::snprintf(part, sizeof part, i ? "-%02X" : "%02X", first.Address[i]);
    text.append(part, part + std::strlen(part));
  }
  CopyText(out, capacity, text.c_str());
  return true;
}
