// Data id 3106: the SNMP credentials the driver uses for this printer (the version, the v1/v2c
// read and write communities, the v3 user, password, authentication and privacy), kept as the
// short XML text of the printer value "SNMPSetting" that the printer chooser and the device
// auto-configuration read.
//
// The communities and the v3 password are secrets: they are stored sealed for the current user
// in the printer data's protected form ("dpapi:" and the hexadecimal digits of the sealed
// blob, printerdata/SnmpSetting.h), and the getter never hands them back (their fields stay empty; only the default "public" of a
// printer that stores nothing is reported, as it is no secret). The user name is stored as
// typed; a text holding "<", ">" or "&" is refused, so no text can end an element early.
// Guarded by the administrator lock; reading needs a model with the SNMP settings (code 125).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SnmpSetting.h"

#include "settingsapi/OperationSupport.h"
#include "settingsapi/OptionSupport.h"

namespace settingsapi {
namespace snmpops {

constexpr const char* kSnmpValue = snmpsetting::kValueName;
constexpr char kUniversalOff[] = "UniversalDriverOFF";
constexpr char kUniversalDevice[] = "UniversalSupportedDevice";
constexpr size_t kTextUnits = 33;  // a record text: at most 32 characters and its terminator
constexpr size_t kLeastPassword = 8;
// The longest text written: every element with both communities and the password sealed.
constexpr size_t kMostStoredUnits = 1024;

struct Texts {
  std::u16string read, write, user, pass;
};

// A record text: at most 32 characters up to its terminator; false when there is none.
bool TextOf(const char16_t* field, std::u16string* out) {
  for (size_t i = 0; i < kTextUnits; ++i)
    if (field[i] == 0) {
      out->assign(field, i);
      return true;
    }
  return false;
}

bool PlainXml(const std::u16string& text) {
  return text.find_first_of(u"<>&") == std::u16string::npos;
}

// The printer data's protected form of a secret (the one its readers open); false when the
// system's data protection refuses.
bool Protect(const std::u16string& secret, std::u16string* out) {
  *out = snmpsetting::Protect(secret);
  return !out->empty();
}

void Append(std::u16string* xml, const char16_t* name, const std::u16string& text) {
  *xml += u"<";
  *xml += name;
  *xml += u">";
  *xml += text;
  *xml += u"</";
  *xml += name;
  *xml += u">";
}

// The text of the first element of that name, or empty; found tells a missing element apart.
std::u16string Element(const std::u16string& xml, const char16_t* name, bool* found = nullptr) {
  const std::u16string open = u"<" + std::u16string(name) + u">";
  if (found) *found = false;
  size_t at = xml.find(open);
  if (at == std::u16string::npos) return {};
  if (found) *found = true;
  at += open.size();
  const size_t end = xml.find(u'<', at);
  return xml.substr(at, (end == std::u16string::npos ? xml.size() : end) - at).substr(0, kTextUnits - 1);
}

void Wipe(std::u16string* text) {
  std::fill(text->begin(), text->end(), u'\0');
  text->clear();
}

bool SetSNMPSettings(CDriverControl& c, void* record) {
  constexpr char kName[] = "SetSNMPSettings";
  if (!record) return c.Fail(kName, err::kArgument);
  if (c.IsAdminSettingsLocked()) return c.Fail(kName, err::kAdminLocked);
  const auto r = In<SnmpSettingsRecord>(record);
  Texts t;
  if (!TextOf(r.readCommunity, &t.read) || !TextOf(r.writeCommunity, &t.write) || !TextOf(r.userName, &t.user) ||
      !TextOf(r.password, &t.pass))
    return c.Fail(kName, err::kArgument);
  std::u16string xml, sealedRead, sealedWrite, sealedPass;
  bool ok = true;
  if (r.version == snmp::kV1V2c) {
    ok = !t.read.empty() && !t.write.empty() && Protect(t.read, &sealedRead) && Protect(t.write, &sealedWrite);
  } else if (r.version == snmp::kV3) {
    ok = !t.user.empty() && PlainXml(t.user) && t.pass.size() >= kLeastPassword && r.authentication <= 2 &&
         r.privacy <= 2 && Protect(t.pass, &sealedPass);
  } else {
    ok = false;
  }
  Wipe(&t.read);
  Wipe(&t.write);
  Wipe(&t.pass);
  if (!ok) return c.Fail(kName, err::kArgument);
  const bool v3 = r.version == snmp::kV3;
  const bool auth = v3 && r.authentication != 0;
  Append(&xml, u"SNMPVersion", v3 ? u"v3" : u"v1v2c");
  Append(&xml, u"ReadCommunity", sealedRead);
  Append(&xml, u"WriteCommunity", sealedWrite);
  Append(&xml, u"UserName", v3 ? t.user : std::u16string());
  Append(&xml, u"Pass", sealedPass);
  Append(&xml, u"Auth", auth ? u"On" : u"Off");
  Append(&xml, u"Enc", auth && r.privacy != 0 ? u"On" : u"Off");
  Append(&xml, u"AuthMode", auth && r.authentication == 2 ? u"SHA1" : u"MD5");
  Append(&xml, u"EncMode", auth && r.privacy != 1 ? u"AES" : u"DES");
  if (xml.size() > kMostStoredUnits) return c.Fail(kName, err::kArgument);
  // Written without a terminating zero: the value's size is twice its characters.
  if (!WritePrinterValue(c, kSnmpValue, REG_SZ, xml.data(), xml.size() * sizeof(char16_t)))
    c.Fail(kName, err::kWrite);
  return true;
}

// Whether the driver offers the SNMP settings for this printer: the model's SNMP settings flag,
// and not a universal driver switched off for a device it does not support. The outside SNMP
// component itself is not asked: what it could tell is only whether it is installed.
bool SnmpOffered(CDriverControl& c) {
  if (!ReadBit(c.ModelCaps(), modelrec::ModelBit::SnmpSettingsButton)) return false;
  const std::vector<uint8_t> off = c.PrinterValue(kUniversalOff, 4);
  const std::vector<uint8_t> supported = c.PrinterValue(kUniversalDevice, 4);
  auto nonZero = [](const std::vector<uint8_t>& v) { return std::any_of(v.begin(), v.end(), [](uint8_t b) { return b; }); };
  return !(!off.empty() && nonZero(off) && !supported.empty() && !nonZero(supported));
}

void Put(char16_t* field, const std::u16string& text) {
  std::memcpy(field, text.data(), std::min(text.size(), kTextUnits - 1) * sizeof(char16_t));
}

uint32_t GetSNMPSettings(CDriverControl& c, void* record) {
  constexpr char kName[] = "GetSNMPSettings";
  if (!c.Printer()) return c.Fail(kName, err::kState);
  if (!record) return c.Fail(kName, err::kArgument);
  const std::vector<uint8_t> stored = c.PrinterValue(kSnmpValue, kMostStoredUnits * sizeof(char16_t));
  if (!c.ModelCaps()) return c.Fail("CheckSNMPSupport", err::kNoModelRecord);
  if (!SnmpOffered(c)) return c.Fail(kName, err::kNoSnmp);
  SnmpSettingsRecord r{};
  if (stored.size() < sizeof(char16_t)) {
    r.version = snmp::kV1V2c;
    Put(r.readCommunity, u"public");
    Put(r.writeCommunity, u"public");
  } else {
    std::u16string xml(stored.size() / sizeof(char16_t), u'\0');
    std::memcpy(xml.data(), stored.data(), xml.size() * sizeof(char16_t));
    xml.resize(std::char_traits<char16_t>::length(xml.c_str()));
    r.version = Element(xml, u"SNMPVersion") == u"v3" ? snmp::kV3 : snmp::kV1V2c;
    Put(r.userName, Element(xml, u"UserName"));
    // The communities and the password stay empty: a getter hands out no secret.
    r.authentication = Element(xml, u"Auth") == u"Off" ? 0 : Element(xml, u"AuthMode") == u"MD5" ? 1 : 2;
    r.privacy = Element(xml, u"Enc") == u"Off" ? 0 : Element(xml, u"EncMode") == u"DES" ? 1 : 2;
    Wipe(&xml);
  }
  Out(record, r);
  return 1;
}

constexpr DataOperation kOperations[] = {
    {id::kSnmpSettings, SetSNMPSettings, GetSNMPSettings},
};

}  // namespace snmpops

std::span<const DataOperation> SnmpOperations() { return snmpops::kOperations; }

}  // namespace settingsapi
