// FavoritePrinterRecord: one device as the chooser's pages hand it to each other and as the
// favourites store keeps it, the UTF-16 text
//   <NickName>..</NickName><Model>..</Model><IP>..</IP><Host>..</Host><Contact>..</Contact>
//   <Location>..</Location><Serial>..</Serial><Type>..</Type><PORT>..</PORT>
// Contents are written with "&", "<" and ">" escaped, so a text a device reported (contact,
// location) can never close its element or open another; reading takes the elements in their
// fixed order, each after the one before, so text inside one element is never taken for
// another (also in records written unescaped by older versions). PORT is optional (older
// records end after Type).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace favrecord {

// Characters of one content, and of a whole record, without the terminator.
constexpr size_t kMostContentChars = 259;
constexpr size_t kMostRecordChars = 519;

struct Device {
  std::u16string nickName{}, model{}, address{}, host{}, contact{}, location{}, serial{}, type{}, port{};
  bool hasPort = false;  // the record held a PORT element
  bool operator==(const Device&) const = default;
};

// The record text of a device; empty when a content is longer than kMostContentChars or the
// record longer than kMostRecordChars (such a device cannot be stored).
std::u16string Compose(const Device& device);
// The device of a record; false when the elements NickName to Type are not all there in
// order (PORT may be missing) or a content is too long.
bool Parse(std::u16string_view record, Device* device);

// The label a tree shows for a device: its nick name, else its model.
std::u16string LabelOf(const Device& device);

// Whether a text may name a device or its spooler port: an IPv4 or IPv6 literal, "IP_"
// followed by an IPv4 literal (the port names of older versions), or a host name (letters,
// digits and "-" in dot-separated labels of at most 63 characters, qualified names
// included). Commas, colons outside an IPv6 literal, slashes, spaces and the like never pass.
bool IsAddressText(std::u16string_view text);
bool IsIpv4Text(std::u16string_view text);
bool IsPortNameText(std::u16string_view text);

}  // namespace favrecord
