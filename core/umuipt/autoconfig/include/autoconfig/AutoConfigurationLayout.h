// The answers the outside auto-configuration tool leaves under the per-user result key
// "Software\Zembria Orlo\BIDI Support\" (followed by the printer's key name and "\" for a
// model with the per-printer result key): the values' names and the byte layouts of the
// binary ones. Offsets count from the first byte of the value; numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printerdata/RecordField.h"

namespace autoconfig {

// The result key under HKEY_CURRENT_USER.
constexpr char kResultKey[] = "Software\\Zembria Orlo\\BIDI Support\\";

// Value names.
constexpr char16_t kModelNameValue[] = u"ModelName";    // the device's model name, at most 255 bytes
constexpr char16_t kResultValue[] = u"ReturnVal";       // AutoConfigResult
constexpr char16_t kInputTraysValue[] = u"IntrayVal";   // InputTrayEntry x input count
constexpr char16_t kOutputTraysValue[] = u"OuttrayVal"; // OutputTrayEntry x output count
// The tool's status: its first byte kStatusBusy while it works, 0 once it answered in full;
// any other value is a failure of the tool.
constexpr char16_t kStatusValue[] = u"Status";
constexpr uint8_t kStatusBusy = 0xFF;
// The tag of the run the answers belong to (REG_SZ): the tool writes the tag it was started
// with, so that answers another run left behind are never taken for this run's.
constexpr char16_t kRunTagValue[] = u"RunTag";
constexpr size_t kModelNameBytes = 255;

// AutoConfigResult ("ReturnVal", 324 bytes read; a longer value gives its first 324).
namespace Result {
constexpr size_t kSize = 324;
constexpr TypedField<uint8_t> DuplexUnit{16};       // non-zero: a duplex unit is fitted
constexpr TypedField<uint8_t> HardDisk{17};         // non-zero: a hard disk is fitted
constexpr TypedField<uint8_t> RamDiskMode{18};      // kRamDiskOn: the RAM disk is on
constexpr TypedField<uint16_t> RamDiskValue{20};
constexpr TypedField<uint32_t> MemoryMb{24};
constexpr TypedField<uint16_t> InputCount{104};     // entries of "IntrayVal"
constexpr TypedField<uint16_t> OutputCount{112};    // entries of "OuttrayVal"
constexpr TypedField<uint32_t> ColourCode{252};     // kMonochrome: a black-and-white device
constexpr TypedField<uint32_t> UnitCount{308};
constexpr TypedField<uint32_t> FirstUnitType{312};
constexpr TypedField<uint32_t> SecondUnitType{316};
constexpr TypedField<uint8_t> Kind28Unit{320};      // non-zero: the unit of option kind 28 is fitted
constexpr TypedField<uint8_t> Kind43Unit{321};      // non-zero: the unit of option kind 43 is fitted
constexpr uint8_t kRamDiskOn = 3;
constexpr uint32_t kMonochrome = 1;
}  // namespace Result

// InputTrayEntry and OutputTrayEntry: the tray's or unit's name as text at the start (NUL
// terminated, or the whole entry); the rest is not read.
constexpr size_t kInputTrayEntrySize = 176;
constexpr size_t kOutputTrayEntrySize = 112;
// Names are compared on this many characters at most, without regard to letter case.
constexpr size_t kTrayNameCompared = 31;

// The messages of the resource module a run shows: its caption, the device's model name
// missing or another model's, and a run of the tool that gave no answers of its own.
namespace MessageString {
constexpr uint16_t kCaption = 1950;
constexpr uint16_t kOtherModel = 1953;
constexpr uint16_t kNoModelName = 1954;
constexpr uint16_t kNoModelNameSupported = 1956;  // a model whose tool gets the printer's name
constexpr uint16_t kNoPort = 1981;
constexpr uint16_t kUnsafeArgument = 1982;
constexpr uint16_t kNotInstalled = 1983;
constexpr uint16_t kStartFailed = 1985;
constexpr uint16_t kNoAnswerKey = 1988;
constexpr uint16_t kStillBusy = 1990;
constexpr uint16_t kToolFailed = 1991;
constexpr uint16_t kOtherRun = 1992;
constexpr uint16_t kCancelled = 1994;
}  // namespace MessageString

// The messages read right to left, right-aligned, in Arabic, Hebrew and Farsi (the primary
// language in the low byte of the message language).
constexpr bool IsRightToLeftMessageLanguage(uint16_t language) {
  const uint16_t primary = language & 0xFF;
  return primary == 0x01 || primary == 0x0D || primary == 0x29;
}

}  // namespace autoconfig
