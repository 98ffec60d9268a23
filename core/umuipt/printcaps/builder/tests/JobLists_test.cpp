// The lists a request adds from the printer's stored values (mailboxes, user boxes, account
// and user IDs), what an empty list rules out, and the device's constraints of a request.
#include <cstring>
#include <functional>

#include "MarkingFixture.h"
#include "PromptRecordsLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace markingtest {
namespace {

using Names = std::vector<std::string>;
namespace mb = modelrec::ModelBit;
using Edit = std::function<void(checkermachine::Printer&)>;

// The built capabilities of the colour printer with the row's edits, after the request's
// lists and device constraints.
std::string Request(const Edit& edit) {
  // The edit runs before the builder sees the printer, so the model bits, setup fields and stored
  // values a row sets are in place both for the build and for the lists added after it.
  checkermachine::Printer p(testmachine::kColour);
  edit(p);
  EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IQvPrintCapabilities builder;
  IXMLDOMDocument2* caps = nullptr;
  EXPECT_EQ(builder.CreateCapabilities(p.data.GetPrinterHandle(), &p.data, &caps, nullptr), S_OK);
  std::string xml;
  // The checks above record a failure but do not stop the function. If the build gives no
  // document, caps stays null, this block is skipped and the caller gets an empty string.
  if (caps) {
    QvPTXMLHandler handler;
    EXPECT_EQ(handler.Attach(caps), S_OK);
    EXPECT_EQ(builder.AddListsAndConstraints(&handler, &p.data, nullptr), S_OK);
    handler.ReleaseRoot();
    caps->Release();
    xml = capstest::XmlOf(caps);
    // Checked here rather than in the tests, so each row that goes through Request also proves
    // that its lists and constraints leave a document valid against the schema.
    EXPECT_EQ(pstest::SchemaErrors(xml), "") << xml;
    caps->Release();
  }
  CoUninitialize();
  return xml;
}

// Copies n raw bytes to a field of one record in an array of fixed-size records. The field gives
// only its offset: neither its type nor its length is checked, so the caller must keep n within
// the field and entry within the vector. Entry 2 lands at 2 * size + field.offset. No terminator
// is written; the builders below rely on their zero-filled buffers for the bytes that follow.
template <class T>
void Put(std::vector<uint8_t>& bytes, size_t entry, size_t size, TypedField<T> field, const void* data, size_t n) {
  std::memcpy(bytes.data() + entry * size + field.offset, data, n);
}

// Entry i gets a letter and a tray number from its position, so the order of the output can be
// told from the text: entry 2 is "Box C" with "tray3". Names are UTF-16 and Put counts bytes,
// hence the size times 2; tray lists are single-byte text.
std::vector<uint8_t> Mailboxes(int count) {
  std::vector<uint8_t> bytes(count * mailboxrec::kEntrySize, 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string name = u"Box " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    const std::string tray = "tray" + std::to_string(i + 1);
    Put(bytes, i, mailboxrec::kEntrySize, mailboxrec::Name, name.data(), name.size() * 2);
    Put(bytes, i, mailboxrec::kEntrySize, mailboxrec::TrayList, tray.data(), tray.size());
  }
  return bytes;
}

// The numbers in listed are zero-based record positions and must be below count, since they index
// the buffer directly. Each record gets a password, marked or not, so that a test can look for it
// in the output.
std::vector<uint8_t> UserBoxes(int count, std::initializer_list<int> listed) {
  std::vector<uint8_t> bytes(count * userboxrec::kEntrySize, 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string name = u"Dept " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    const std::string number = "000" + std::to_string(i + 1);
    Put(bytes, i, userboxrec::kEntrySize, userboxrec::BoxName, name.data(), name.size() * 2);
    Put(bytes, i, userboxrec::kEntrySize, userboxrec::Number, number.data(), 4);
    Put(bytes, i, userboxrec::kEntrySize, userboxrec::Password, "secret", 6);
  }
  for (int i : listed) bytes[i * userboxrec::kEntrySize + userboxrec::Shared.offset] = 1;
  return bytes;
}

// Both forms share the entry size and the place of the code; only the description's offset
// differs. IDs start at 1000, so record 99 holds "1099" and "Project 99".
std::vector<uint8_t> Accounts(int count, bool secondForm) {
  std::vector<uint8_t> bytes(count * managecoderec::kEntrySize, 0);
  for (int i = 0; i < count; ++i) {
    const std::string id = std::to_string(1000 + i);
    const std::string description = "Project " + std::to_string(i);
    Put(bytes, i, managecoderec::kEntrySize, managecoderec::Code, id.data(), id.size());
    Put(bytes, i, managecoderec::kEntrySize, secondForm ? managecoderec::Description2 : managecoderec::Description,
        description.data(), description.size());
  }
  return bytes;
}

// The from argument lets several chunks carry one running series: UserIds(100, 20) holds user100
// to user119. Each entry also gets a password and a Windows user name; the doubled backslash is
// one character, which makes the latter 7 bytes.
std::vector<uint8_t> UserIds(int from, int count) {
  std::vector<uint8_t> bytes(count * useridrec::kEntrySize, 0);
  for (int i = 0; i < count; ++i) {
    const std::string id = "user" + std::to_string(from + i);
    Put(bytes, i, useridrec::kEntrySize, useridrec::LoginName, id.data(), id.size());
    Put(bytes, i, useridrec::kEntrySize, useridrec::Password, "pw", 2);
    Put(bytes, i, useridrec::kEntrySize, useridrec::WindowsUser, "WIN\\ann", 7);
  }
  return bytes;
}

// The oldest layout, 64 bytes an entry.
std::vector<uint8_t> UserIds64(int from, int count) {
  // Entry size and offsets come from useridrec64, not useridrec, so these bytes are readable only
  // by code that steps in the same 64-byte entries. No Windows user is written here.
  std::vector<uint8_t> bytes(count * useridrec64::kSize, 0);
  for (int i = 0; i < count; ++i) {
    const std::string id = "user" + std::to_string(from + i);
    Put(bytes, i, useridrec64::kSize, useridrec64::LoginName, id.data(), id.size());
    Put(bytes, i, useridrec64::kSize, useridrec64::Password, "pw", 2);
  }
  return bytes;
}

// Sets what the model offers and leaves the device's own setup alone. That is enough for the
// storage options to be written, but the device constraints still rule them out, as the last row
// of DeviceSettingsRuleOut expects.
const Edit kDiskStorage = [](checkermachine::Printer& p) {
  p.data.SetModelBit(mb::JobStorageOffered, true);
  p.data.SetModelBit(mb::StorageNeedsHardDisk, true);
};
const Edit kBoxStorage = [](checkermachine::Printer& p) {
  kDiskStorage(p);
  p.data.SetModelBit(mb::UserBoxes, true);
};

class JobLists : public MarkingTest {};

// The options are numbered from zero by record position, so three records give VMB0000 to VMB0002.
// The text checks take the name from the last record and the tray from the first, which shows that
// reading advances by whole entries.
TEST_F(JobLists, MailboxesInRecordOrder) {
  const std::string xml = Request([](checkermachine::Printer& p) {
    kDiskStorage(p);
    p.data.SetDword("JwVMBCount", 3);
    p.data.SetValue("JwVMBData", Mailboxes(3));
  });
  EXPECT_EQ(OptionsOf(xml, {"zo:JobStorage", "zo:JobStorageVMBList"}), (Names{"zo:VMB0000", "zo:VMB0001", "zo:VMB0002"}));
  EXPECT_NE(xml.find("<psf:Value xsi:type=\"xsd:string\">Box C</psf:Value>"), std::string::npos);
  EXPECT_NE(xml.find("<psf:Value xsi:type=\"xsd:string\">tray1</psf:Value>"), std::string::npos);
  // No mailboxes stored: no list.
  EXPECT_EQ(OptionsOf(Request(kDiskStorage), {"zo:JobStorage", "zo:JobStorageVMBList"}), Names{});
}

// Box options are numbered from one, in hexadecimal, by the position of the record and not by its
// place among the listed ones: marking index 2 of five gives UserBox0003. In the long row index
// 999 is the 1000th record, hence 03E8, while index 1000 is marked too but lies past the limit and
// must not appear. Boxes that are counted but all unmarked rule out DisplayList; a count of 0 does
// not.
TEST_F(JobLists, UserBoxesListedOnlyWhenMarked) {
  struct Row {
    const char* what;
    uint32_t count;
    std::vector<uint8_t> records;
    Names options;
    const char* listLevel;  // DisplayList's level
  } rows[] = {
      {"the third of five listed", 5, UserBoxes(5, {2}), {"zo:UserBox0003"}, "None"},
      {"none listed", 5, UserBoxes(5, {}), {}, "DeviceSettings"},
      {"a count of 0", 0, UserBoxes(5, {0}), {}, "None"},
      {"1200 counted, the first 1000 read", 1200, UserBoxes(1200, {999, 1000}), {"zo:UserBox03E8"}, "None"},
  };
  for (const Row& row : rows) {
    const std::string xml = Request([&](checkermachine::Printer& p) {
      kBoxStorage(p);
      // The count and the records are stored as separate values, so a row can make them disagree.
      // With a count of 0 the five records behind it must be ignored, although the first is
      // marked.
      p.data.SetDword("JwUBOXCount", row.count);
      p.data.SetValue("JwUBOXData", row.records);
    });
    EXPECT_EQ(OptionsOf(xml, {"zo:JobStorage", "zo:JobUserBox", "zo:JobUserBoxList"}), row.options) << row.what;
    const Names levels = LevelsOf(xml, {"zo:JobStorage", "zo:JobUserBox"});
    // LevelsOf gives an empty level when the attribute is absent, so a row that expects None also
    // requires the level to be written out.
    EXPECT_NE(std::find(levels.begin(), levels.end(), std::string("zo:DisplayList=") + row.listLevel), levels.end())
        << row.what;
    // The stored password never reaches the document.
    EXPECT_EQ(xml.find("secret"), std::string::npos) << row.what;
  }
  // One marked box is enough to get the list written, and with it the properties checked below:
  // password checking reported as False and an empty string in place of the stored password.
  const std::string xml = Request([&](checkermachine::Printer& p) {
    kBoxStorage(p);
    p.data.SetDword("JwUBOXCount", 3);
    p.data.SetValue("JwUBOXData", UserBoxes(3, {1}));
  });
  EXPECT_NE(xml.find("VerifyPassword\"><psf:Value xsi:type=\"xsd:string\">False"),
            std::string::npos);
  EXPECT_NE(xml.find(":Password\"><psf:Value xsi:type=\"xsd:string\"></psf:Value>"), std::string::npos);
}

// Account options count from zero in hexadecimal, so the hundredth is AccountID0063. The first row
// claims 150 records but stores 100, and must end with the last stored one. The second needs the
// LongAccountIds bit and the other value name together, because the bit selects which layout is
// expected.
TEST_F(JobLists, AccountIdsUpToAHundred) {
  struct Row {
    const char* what;
    bool secondForm;
    uint32_t count;
    int records;
    size_t options;
    const char* last;
    const char* description;
  } rows[] = {
      {"150 counted over 100 stored", false, 150, 100, 100, "zo:AccountID0063", "Project 99"},
      {"the second form's descriptions start at byte 9", true, 2, 2, 2, "zo:AccountID0001", "Project 1"},
  };
  for (const Row& row : rows) {
    const std::string xml = Request([&](checkermachine::Printer& p) {
      p.data.SetModelBit(mb::JobAccountingOffered, true);
      p.data.SetModelBit(mb::LongAccountIds, row.secondForm);
      p.data.SetDword("JwManageListCount", row.count);
      p.data.SetValue(row.secondForm ? "JwManageList2A" : "JwManageListA", Accounts(row.records, row.secondForm));
    });
    const Names options = OptionsOf(xml, {"zo:JobAccounting", "zo:JobAccountIDList"});
    // This must stop the test on a mismatch: back() on an empty vector is undefined.
    ASSERT_EQ(options.size(), row.options) << row.what;
    EXPECT_EQ(options.back(), row.last) << row.what;
    EXPECT_NE(xml.find(std::string(">") + row.description + "<"), std::string::npos) << row.what;
  }
  // No list stored: the list's modes cannot be chosen.
  const std::string none = Request([](checkermachine::Printer& p) { p.data.SetModelBit(mb::JobAccountingOffered, true); });
  EXPECT_EQ(Raised(none, {"zo:JobAccounting"}), (Names{"zo:PromptAndValidate", "zo:DisplayList"}));
}

// Entry layout and chunk size go together and depend on whether JwManageUserIDSupport is stored.
// Both rows hold the same 120 logins, split 50, 50 and 20 or 100 and 20, and must give the same
// options. The last is login 119 in either split, 77 in hexadecimal, so an ID numbered within its
// chunk would show up here.
TEST_F(JobLists, UserIdsInChunks) {
  struct Row {
    const char* what;
    bool marker;
    std::vector<std::pair<const char*, std::vector<uint8_t>>> chunks;
  } rows[] = {
      {"marked: chunks of 50", true, {{"JwManageUserIDListA", UserIds(0, 50)}, {"JwManageUserIDListB", UserIds(50, 50)},
                                      {"JwManageUserIDListC", UserIds(100, 20)}}},
      {"unmarked: chunks of 100 in the oldest layout", false,
       {{"JwManageUserIDListA", UserIds64(0, 100)}, {"JwManageUserIDListB", UserIds64(100, 20)}}},
  };
  for (const Row& row : rows) {
    const std::string xml = Request([&](checkermachine::Printer& p) {
      p.data.SetModelBit(mb::UserLoginSupported, true);
      p.data.SetDword("JwManageUserIDListCount", 120);
      // The unmarked row leaves the value out altogether instead of storing 0.
      if (row.marker) p.data.SetDword("JwManageUserIDSupport", 1);
      for (const auto& [name, bytes] : row.chunks) p.data.SetValue(name, bytes);
    });
    const Names options = OptionsOf(xml, {"zo:JobUserLogin", "zo:JobUserIDList"});
    ASSERT_EQ(options.size(), 120u) << row.what;
    EXPECT_EQ(options.back(), "zo:UserID0077");
    EXPECT_NE(xml.find(">user119<"), std::string::npos) << row.what;
    EXPECT_EQ(xml.find(">pw<"), std::string::npos) << row.what;
  }
  const std::string none = Request([](checkermachine::Printer& p) { p.data.SetModelBit(mb::UserLoginSupported, true); });
  EXPECT_EQ(Raised(none, {"zo:JobUserLogin"}), (Names{"zo:PromptAndValidate", "zo:VerifyUsername"}));
}

// What the device's settings rule out, at DeviceSettings.
TEST_F(JobLists, DeviceSettingsRuleOut) {
  // Returns an edit that writes one setup field. The field and the value are captured by copy,
  // because the edit is kept in the table and runs only later, inside Request.
  auto setup = [](auto field, auto value) {
    return [=](checkermachine::Printer& p) { WriteField(p.data.GetSetupData(), field, value); };
  };
  // Runs a before b, so where both write the same field the second wins. Edits can be nested this
  // way, as the login prompt row does by adding to accounting.
  auto both = [](Edit a, Edit b) {
    return [=](checkermachine::Printer& p) {
      a(p);
      b(p);
    };
  };
  const Edit accounting = both([](checkermachine::Printer& p) {
    p.data.SetModelBit(mb::JobAccountingOffered, true);
    p.data.SetModelBit(mb::UserLoginSupported, true);
    p.data.SetSetupBit(SetupUiFlag::DeviceAccounting, true);
  }, setup(SetupField::AccountFixedCode, uint8_t{1}));
  struct Row {
    const char* what;
    Edit edit;
    std::vector<std::string> path;
    Names raised;
  } rows[] = {
      {"device accounting with a fixed ID", accounting, {"zo:JobAccounting"},
       {"psk:Off", "zo:PromptOnly", "zo:PromptAndValidate", "zo:DisplayList"}},
      {"device accounting: no login", accounting, {"zo:JobUserLogin"},
       {"zo:UseSpecificUserID", "zo:PromptOnly", "zo:PromptAndValidate", "zo:VerifyUsername"}},
      {"device accounting and a login prompt", both(accounting, [](checkermachine::Printer& p) {
         WriteField(p.data.GetSetupData(), SetupField::LoginOn, uint8_t{1});
         WriteField(p.data.GetSetupData(), SetupField::LoginAsk, uint8_t{1});
       }),
       // The device's accounting rules out every login mode but Off, the login every mode but its own.
       {"zo:JobUserLogin"}, {"psk:Off", "zo:UseSpecificUserID", "zo:PromptOnly", "zo:PromptAndValidate", "zo:VerifyUsername"}},
      {"ZPDL keeps the mirror image", setup(SetupField::PdlId, PdlLanguage::Zpdl), {"psk:PageMirrorImage"}, {}},
      {"PCL XL has no mirror image", setup(SetupField::PdlId, PdlLanguage::PclXl), {"psk:PageMirrorImage"},
       {"psk:MirrorImageHeight"}},
      {"the device counts colour pages", [](checkermachine::Printer& p) {
         p.data.SetSetupBit(SetupUiFlag::ColourPageCountByDevice, true);
         p.data.SetSetupBit(SetupUiFlag::ColorCounting, true);
       },
       {"zo:JobColorPageCount"}, {"psk:Off"}},
      {"colour restricted: black and white only", [](checkermachine::Printer& p) {
         p.data.SetSetupBit(SetupUiFlag::ColourRestricted, true);
       },
       {"psk:PageOutputColor"}, {"psk:Color"}},
      {"storage not usable: only None", kDiskStorage, {"zo:JobStorage"},
       {"zo:Temporary", "zo:Permanent", "zo:VirtualMailBox"}},
  };
  // Raised gives "(no feature)" for a missing feature, so an empty expectation, as for the mirror
  // image under ZPDL, means the feature is there and none of its options is constrained. Only
  // names are compared: a level other than None counts, whichever it is.
  for (const Row& row : rows) EXPECT_EQ(Raised(Request(row.edit), row.path), row.raised) << row.what;
}

}  // namespace
}  // namespace markingtest
