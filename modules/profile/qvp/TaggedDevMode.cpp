/*
 * Turns a DEVMODE into tagged records of what differs from a reference DEVMODE, and rebuilds one
 * by laying such records over a copy of a reference. Encode and Apply walk the same tables of tag,
 * offset and width, and Load and Store carry each value through a common 32-bit form. Both handle
 * the public fields, then the driver's settings record, then the further private records that
 * follow it. WholeSize guards both, so an unusable DEVMODE gives empty output. Between the two,
 * ValidateScalars and SetScalar can change scalar values in place without altering the record
 * layout.
 */
#include "qvp/TaggedDevMode.h"

#include <cstddef>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "win/devmode.h"
#include "printerdata/DataTypes.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"

namespace taggeddevmode {
namespace {

using taggedrecord::Width;

// One scalar of the public DEVMODE, its offset counted from the start of the structure. Settings
// scalars have their own table, with offsets counted from the settings record.
struct PublicField {
  uint32_t tag;
  size_t offset;
  Width width;
  bool stored;  // decoding stores it (tags 1 to 5 describe the DEVMODE and are ignored)
};
constexpr PublicField kPublicScalars[] = {
    {1, offsetof(DEVMODEW, dmSpecVersion), Width::kU16, false},
    {2, offsetof(DEVMODEW, dmDriverVersion), Width::kU16, false},
    {3, offsetof(DEVMODEW, dmSize), Width::kU16, false},
    {4, offsetof(DEVMODEW, dmDriverExtra), Width::kU16, false},
    {5, offsetof(DEVMODEW, dmFields), Width::kU32, false},
    {6, offsetof(DEVMODEW, dmOrientation), Width::kS16, true},
    {taggedrecord::kPaperSizeTag, offsetof(DEVMODEW, dmPaperSize), Width::kS16, true},
    {8, offsetof(DEVMODEW, dmPaperLength), Width::kS16, true},
    {9, offsetof(DEVMODEW, dmPaperWidth), Width::kS16, true},
    {10, offsetof(DEVMODEW, dmScale), Width::kS16, true},
    {11, offsetof(DEVMODEW, dmCopies), Width::kS16, true},
    {12, offsetof(DEVMODEW, dmDefaultSource), Width::kS16, true},
    {taggedrecord::kPrintQualityTag, offsetof(DEVMODEW, dmPrintQuality), Width::kS16, true},
    {14, offsetof(DEVMODEW, dmColor), Width::kS16, true},
    {15, offsetof(DEVMODEW, dmDuplex), Width::kS16, true},
    {taggedrecord::kYResolutionTag, offsetof(DEVMODEW, dmYResolution), Width::kS16, true},
    {17, offsetof(DEVMODEW, dmTTOption), Width::kS16, true},
    {18, offsetof(DEVMODEW, dmCollate), Width::kS16, true},
    {20, offsetof(DEVMODEW, dmICMMethod), Width::kU32, true},
    {21, offsetof(DEVMODEW, dmICMIntent), Width::kU32, true},
    {22, offsetof(DEVMODEW, dmMediaType), Width::kU32, true},
    {23, offsetof(DEVMODEW, dmDitherType), Width::kU32, true},
};
// A size in bytes; code that counts characters halves it, because a form name character takes two
// bytes.
constexpr size_t kFormNameBytes = sizeof(DEVMODEW::dmFormName);

// Widens a field to 32 bits. The memcpy calls allow an offset that is not aligned for the type.
// kLow4 and kBit27 read a whole 32-bit word and return only their own bits, bit 27 as 0 or 1.
uint32_t Load(const uint8_t* at, Width width) {
  switch (width) {
    case Width::kU8Bool:
    case Width::kU8:
      return at[0];
    case Width::kU16: {
      uint16_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case Width::kS16: {
      int16_t v;
      std::memcpy(&v, at, sizeof v);
      // Sign extension keeps negative values: -3 is carried as 0xFFFFFFFD, and Store's cut to 16
      // bits gives 0xFFFD, which is -3 again.
      return static_cast<uint32_t>(static_cast<int32_t>(v));
    }
    case Width::kU32:
    case Width::kLow4:
    case Width::kBit27: {
      uint32_t v;
      std::memcpy(&v, at, sizeof v);
      if (width == Width::kLow4) return v & taggedrecord::kLow4Bits;
      if (width == Width::kBit27) return (v & taggedrecord::kBit27) ? 1 : 0;
      return v;
    }
  }
  return 0;
}

// The counterpart of Load: narrower fields keep the low bits of value, and a boolean byte becomes
// 1 for any nonzero value.
void Store(uint8_t* at, Width width, uint32_t value) {
  switch (width) {
    case Width::kU8Bool:
      at[0] = value ? 1 : 0;
      return;
    case Width::kU8:
      at[0] = static_cast<uint8_t>(value);
      return;
    case Width::kU16:
    case Width::kS16: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, sizeof v);
      return;
    }
    case Width::kU32:
      std::memcpy(at, &value, sizeof value);
      return;
    case Width::kLow4:
    case Width::kBit27: {
      // These fields share their word with other bits, so the word is read, changed in its own
      // bits and written back. Writing value directly would clear the neighbours.
      uint32_t v;
      std::memcpy(&v, at, sizeof v);
      if (width == Width::kLow4)
        v = (v & ~taggedrecord::kLow4Bits) | (value & taggedrecord::kLow4Bits);
      else
        v = value ? (v | taggedrecord::kBit27) : (v & ~taggedrecord::kBit27);
      std::memcpy(at, &v, sizeof v);
      return;
    }
  }
}

size_t WidthBytes(Width width) {
  switch (width) {
    case Width::kU8Bool:
    case Width::kU8:
      return 1;
    case Width::kU16:
    case Width::kS16:
      return 2;
    default:
      return 4;
  }
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  const auto* b = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), b, b + sizeof v);
}

// The length counts the data alone, without the tag and length words before it; Apply relies on
// this to find the next blob.
void PutBlob(std::vector<uint8_t>& out, uint32_t tag, const uint8_t* data, uint32_t length) {
  PutU32(out, tag);
  PutU32(out, length);
  out.insert(out.end(), data, data + length);
}

// The result points into the given DEVMODE and is null when it has no settings record, so callers
// test it first.
const uint8_t* SettingsOf(const uint8_t* devmode) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode);
  return reinterpret_cast<const uint8_t*>(FindSettingsRecord(PrivatePartOfW(dm)));
}

// The form name's characters, up to its terminator or the field's end.
size_t FormNameLength(const uint8_t* devmode) {
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode);
  size_t n = 0;
  while (n < kFormNameBytes / 2 && dm->dmFormName[n]) ++n;
  return n;
}

// The offset within the private part right after the settings record, where the further
// records start; 0 without a settings record.
uint32_t FurtherRecordsStart(PrivatePart part) {
  const DriverSettingsRecord* settings = FindSettingsRecord(part);
  if (!settings) return 0;
  return static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(settings) - part.base) + settings->head.dwLength;
}

}  // namespace

// The size of the public part plus the driver's part, or 0 when the buffer cannot hold them. With
// dmSize 220 and dmDriverExtra 3000, a 4096-byte buffer gives 3220 and a 3000-byte buffer gives 0.
// Bytes past the sum are tolerated.
uint32_t WholeSize(const uint8_t* devmode, size_t size) {
  if (!devmode || size < sizeof(DEVMODEW)) return 0;
  const auto* dm = reinterpret_cast<const DEVMODEW*>(devmode);
  const size_t whole = size_t{dm->dmSize} + dm->dmDriverExtra;
  if (dm->dmSize < sizeof(DEVMODEW) || whole > size) return 0;
  return static_cast<uint32_t>(whole);
}

// Empty blocks can mean an unusable input as well as no differences; the result does not tell them
// apart.
Blocks Encode(const std::vector<uint8_t>& devmode, const std::vector<uint8_t>& reference) {
  Blocks out;
  if (!WholeSize(devmode.data(), devmode.size()) || !WholeSize(reference.data(), reference.size())) return out;
  const uint8_t* d = devmode.data();
  const uint8_t* r = reference.data();
  for (const PublicField& f : kPublicScalars) {
    // Fields 1 to 5 are compared and written like the others, although Apply does not store them.
    if (std::memcmp(d + f.offset, r + f.offset, WidthBytes(f.width)) == 0) continue;
    PutU32(out.scalars, f.tag);
    PutU32(out.scalars, Load(d + f.offset, f.width));
  }
  const uint8_t* ds = SettingsOf(d);
  const uint8_t* rs = SettingsOf(r);
  if (ds && rs) {
    for (const taggedrecord::ScalarField& f : taggedrecord::kSettingsScalars) {
      // Values are compared after Load, not as raw bytes: a changed neighbour in a shared word
      // would otherwise count as a change of this field.
      const uint32_t value = Load(ds + f.offset, f.width);
      if (value == Load(rs + f.offset, f.width)) continue;
      PutU32(out.scalars, f.tag);
      PutU32(out.scalars, value);
    }
  }
  const size_t formLength = FormNameLength(d);
  const auto* dmD = reinterpret_cast<const DEVMODEW*>(d);
  const auto* dmR = reinterpret_cast<const DEVMODEW*>(r);
  // Comparing lengths first keeps memcmp within both names, and characters behind a terminator do
  // not count as a difference.
  if (formLength != FormNameLength(r) || std::memcmp(dmD->dmFormName, dmR->dmFormName, formLength * 2) != 0) {
    // A name may fill its field without a terminator, so the buffer has room for one more
    // character. The blob includes the terminator: "A4" takes 6 bytes.
    uint8_t name[kFormNameBytes + 2] = {};
    std::memcpy(name, dmD->dmFormName, formLength * 2);
    PutBlob(out.blobs, taggedrecord::kFormNameTag, name, static_cast<uint32_t>(2 * (formLength + 1)));
  }
  if (ds && rs) {
    for (const taggedrecord::BlobField& f : taggedrecord::kSettingsBlobs)
      if (std::memcmp(ds + f.offset, rs + f.offset, f.length) != 0) PutBlob(out.blobs, f.tag, ds + f.offset, f.length);
    const PrivatePart part = PrivatePartOfW(dmD);
    // Further records are written whole, header included, whether or not they differ from the
    // reference. The walk steps by each record's own length until PrivateRecordAt returns null.
    for (uint32_t at = FurtherRecordsStart(part); const DevmodePrivateRecord* record = PrivateRecordAt(part, at);
         at += record->dwLength)
      PutBlob(out.blobs, taggedrecord::kPrivateRecordTag, reinterpret_cast<const uint8_t*>(record), record->dwLength);
  }
  return out;
}

// Fits the paper size and resolutions to what the printer reports, overwriting values in place.
// Without printer data the scalars stay as they are.
void ValidateScalars(std::vector<uint8_t>& scalars, CApiPrinterData* pd) {
  if (!pd) return;
  // 300 is the floor of the limit: it stands when the printer lists no higher resolution.
  int32_t limit = 300;
  bool limitKnown = false;
  const SetupData* setup = pd->GetSetupData();
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
  const bool highAllowed = pdl != PdlLanguage::Pcl && pdl != PdlLanguage::Pcl5e && pdl != PdlLanguage::Pdf;
  for (size_t at = 0; at + taggedrecord::kScalarSize <= scalars.size(); at += taggedrecord::kScalarSize) {
    uint8_t* record = scalars.data() + at;
    const uint32_t tag = ReadField(record, taggedrecord::Tag);
    const int32_t value = static_cast<int32_t>(ReadField(record, taggedrecord::Value));
    if (tag == taggedrecord::kPaperSizeTag) {
      // Only the low 16 bits count, as in the DEVMODE field the value will go to.
      const auto paper = static_cast<int16_t>(value);
      // Zero and custom papers are left alone; only codes below the custom range are looked up in
      // the printer's paper list.
      if (paper == 0 || paper >= taggedrecord::kFirstCustomPaper) continue;
      bool known = false;
      const int papers = pd->CountCapabilities(modelrec::kCatPaper);
      for (int i = 0; i < papers && !known; ++i)
        if (const ModelCapabilityRecord* c = pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i)))
          known = static_cast<int16_t>(ReadField(c, modelrec::Paper::Code)) == paper;
      // A paper the printer does not list becomes Letter for US English (0x0409) and A4 for any
      // other language.
      if (!known) WriteField(record, taggedrecord::Value, pd->GetUILanguage() == 0x0409 ? DMPAPER_LETTER : DMPAPER_A4);
    } else if (tag == taggedrecord::kPrintQualityTag || tag == taggedrecord::kYResolutionTag) {
      // The limit is worked out at the first resolution record and reused for later ones.
      if (!limitKnown) {
        limitKnown = true;
        const int count = pd->CountCapabilities(modelrec::kCatResolution);
        for (int i = 0; i < count; ++i)
          if (const ModelCapabilityRecord* c =
                  pd->FindCapability(modelrec::kCatResolution, static_cast<uint16_t>(i))) {
            const int32_t dpi = ReadField(c, modelrec::Resolution::DpiX);
            // Resolutions from 1200 up count only when the page language allows them. A printer
            // listing 600 and 1200 gets a limit of 600 with Pcl, so a stored 1200 becomes 600.
            if (dpi > limit && (dpi < 1200 || highAllowed)) limit = dpi;
          }
      }
      // The comparison is signed, so negative print qualities, which name a quality level instead
      // of a dpi, pass unchanged.
      if (static_cast<int16_t>(value) > limit) WriteField(record, taggedrecord::Value, static_cast<uint32_t>(limit));
    }
  }
}

// The last record with the tag wins, matching Apply, where later records overwrite earlier ones.
// An absent tag gives 0, the same as a stored 0.
uint32_t GetScalar(const std::vector<uint8_t>& scalars, uint32_t tag) {
  uint32_t value = 0;
  for (size_t at = 0; at + taggedrecord::kScalarSize <= scalars.size(); at += taggedrecord::kScalarSize)
    if (ReadField(scalars.data() + at, taggedrecord::Tag) == tag) value = ReadField(scalars.data() + at, taggedrecord::Value);
  return value;
}

// Changes every record with the tag, and adds none when the tag is absent.
void SetScalar(std::vector<uint8_t>& scalars, uint32_t tag, uint32_t value) {
  for (size_t at = 0; at + taggedrecord::kScalarSize <= scalars.size(); at += taggedrecord::kScalarSize)
    if (ReadField(scalars.data() + at, taggedrecord::Tag) == tag) WriteField(scalars.data() + at, taggedrecord::Value, value);
}

// The whole record, as long as its dwLength says, must be readable. Records other than the
// poster's need only the right tag and a length that covers the header.
bool CheckCarriedRecord(const DevmodePrivateRecord* carried) {
  if (!carried || carried->dwTag != kDevmodeRecordTag || carried->dwLength < sizeof(DevmodePrivateRecord)) return false;
  if (carried->wId != posterblock::kId) return true;
  // The poster record by its owner's rules: its own sub-id, length and versions, N x N tiles
  // with N from 1 to 5 and their count, a known print format and range, the overlap's
  // limit and a terminated page list.
  if (carried->wSubId != posterblock::kSubId || carried->dwLength != posterblock::kSize ||
      carried->wVersion < posterblock::kOldestVersion || carried->wVersion > posterblock::kVersion)
    return false;
  // The exact length was checked above, so every poster field read from here on lies within the
  // record.
  const auto* r = reinterpret_cast<const uint8_t*>(carried);
  const uint32_t layout = ReadField(r, posterblock::Layout);
  // The low half holds the columns and the high half the rows: 0x00030003 is 3 x 3 and needs a
  // tile count of 9.
  const uint32_t columns = layout & 0xFFFF, rows = layout >> 16;
  if (columns != rows || columns < 1 || columns > posterblock::kMaxSide) return false;
  if (ReadField(r, posterblock::TileCount) != columns * rows) return false;
  if (ReadField(r, posterblock::PrintFormat) > posterblock::kPosterAndProof) return false;
  if (ReadField(r, posterblock::PrintRange) > posterblock::kListedTiles) return false;
  if (ReadField(r, posterblock::OverlapSize) > posterblock::kMaxOverlap) return false;
  const char* list = reinterpret_cast<const char*>(FieldBytes(r, posterblock::PageList));
  // strnlen returns the full array size when it finds no terminator, so a smaller result proves
  // the list ends inside its field.
  return strnlen(list, sizeof(decltype(posterblock::PageList)::type)) < sizeof(decltype(posterblock::PageList)::type);
}

// Whatever the records do not mention keeps the reference's value. rejected counts well-formed
// private records that found no place or were refused by check; malformed ones are skipped
// uncounted.
std::vector<uint8_t> Apply(const std::vector<uint8_t>& reference, const std::vector<uint8_t>& scalars,
                           const std::vector<uint8_t>& blobs, RecordCheck check, uint32_t* rejected) {
  if (rejected) *rejected = 0;
  const uint32_t whole = WholeSize(reference.data(), reference.size());
  if (!whole) return {};
  // The pointers taken below point into this copy, so it must not be resized before it is
  // returned.
  std::vector<uint8_t> out(reference.begin(), reference.begin() + whole);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  const PrivatePart part = PrivatePartOfW(dm);
  auto* settings = reinterpret_cast<uint8_t*>(FindSettingsRecord(part));
  // A tag found in no table is ignored, and so is an incomplete record at the end.
  for (size_t at = 0; at + taggedrecord::kScalarSize <= scalars.size(); at += taggedrecord::kScalarSize) {
    const uint32_t tag = ReadField(scalars.data() + at, taggedrecord::Tag);
    const uint32_t value = ReadField(scalars.data() + at, taggedrecord::Value);
    for (const PublicField& f : kPublicScalars)
      if (f.tag == tag && f.stored) Store(out.data() + f.offset, f.width, value);
    if (settings)
      for (const taggedrecord::ScalarField& f : taggedrecord::kSettingsScalars)
        if (f.tag == tag) Store(settings + f.offset, f.width, value);
  }
  for (size_t at = 0; at + taggedrecord::kBlobHeadSize <= blobs.size();) {
    const uint32_t tag = ReadField(blobs.data() + at, taggedrecord::Tag);
    const uint32_t length = ReadField(blobs.data() + at, taggedrecord::Length);
    const size_t dataAt = at + taggedrecord::kBlobHeadSize;
    // The loop condition guarantees that dataAt is within the block, so the subtraction cannot
    // wrap, whereas adding a huge length to dataAt might.
    if (length > blobs.size() - dataAt) break;  // a length past the block ends it
    const uint8_t* data = blobs.data() + dataAt;
    // Moves on before the blob is judged, so every continue below goes to the next blob.
    at = dataAt + length;
    if (tag == taggedrecord::kFormNameTag) {
      if (length % 2 || length > kFormNameBytes) continue;
      std::memset(dm->dmFormName, 0, kFormNameBytes);
      std::memcpy(dm->dmFormName, data, length);
      // Clearing the field and forcing the last character to zero keeps the name terminated even
      // when the blob fills the field.
      dm->dmFormName[kFormNameBytes / 2 - 1] = 0;
      continue;
    }
    if (tag == taggedrecord::kPrivateRecordTag) {
      if (length < sizeof(DevmodePrivateRecord)) continue;
      // The header is copied out because a blob may start at any offset, aligned or not.
      DevmodePrivateRecord carried;
      std::memcpy(&carried, data, sizeof carried);
      if (carried.dwLength != length) continue;
      bool replaced = false;
      // A carried record only overwrites one of the same id, sub-id, length and version. None is
      // added or resized, so the chain keeps its shape and the walk can go on after the copy.
      for (uint32_t r = FurtherRecordsStart(part); DevmodePrivateRecord* own = PrivateRecordAt(part, r); r += own->dwLength) {
        if (own->wId != carried.wId || own->wSubId != carried.wSubId || own->dwLength != length ||
            own->wVersion != carried.wVersion)
          continue;
        std::vector<uint8_t> candidate(data, data + length);
        // A refusal ends the walk with replaced still false, so the record is counted as rejected
        // and the reference's own one stays.
        if (check && !check(reinterpret_cast<const DevmodePrivateRecord*>(candidate.data()))) break;
        std::memcpy(own, data, length);
        replaced = true;
      }
      if (!replaced && rejected) ++*rejected;
      continue;
    }
    if (!settings) continue;
    // Only an exact length is accepted, so a settings blob cannot run into the fields behind it or
    // leave its own partly filled.
    for (const taggedrecord::BlobField& f : taggedrecord::kSettingsBlobs)
      if (f.tag == tag && f.length == length) std::memcpy(settings + f.offset, data, length);
  }
  return out;
}

}  // namespace taggeddevmode
