// The profile export file ".qvp": profiles leave one printer and enter another. A 144-byte
// header (magic "QVP", the exporting driver's version, the user's language, the entry count,
// the model) is followed per profile by a 700-byte entry header (name, icon, colour, comment,
// the four block lengths, the model) and its blocks: the DEVMODE's scalar and blob records
// against the exporting printer's factory default, the item records of the printer values
// saved with the profile, and the setup record "_Setup".
//
// What leaves the printer: only the values a profile is made of (colour lists, custom paper
// sizes, watermarks, prologues, overlays, font substitution, form-to-tray), never credential,
// accounting, user-box, mailbox or security lists, and never the codes and passwords of the
// setup data or of the DEVMODE. What enters it: the same names only; any other name (a
// printer value such as "FeatureSet%d") refuses the file.
//
// The reader takes the whole file and checks it before anything is stored: every count,
// length and size lies within the file and its block, and a refused file stores nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class JWPROFQVP;

namespace qvpfile {

// Whether a value may travel with a profile as one of its items.
bool IsPortableItem(const char* name);
// The names of those values.
std::vector<std::string> PortableItemNames();

struct Item {
  std::string name;
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct Entry {
  std::string name, comment, model;
  int32_t icon = 0;
  uint32_t colour = 0;
  std::vector<uint8_t> scalars, blobs;
  std::vector<Item> items;
  std::vector<uint8_t> setup;  // the "_Setup" record's data (empty when the profile had none)
};

struct File {
  uint16_t driverVersion = 0;
  uint16_t language = 0;
  std::string model;
  std::vector<Entry> entries;
};

// The bytes of a file.
std::vector<uint8_t> Write(const File& file);
// Reads a file; false with the reason in error when it is damaged or carries a value that is
// no profile item.
bool Read(const std::vector<uint8_t>& bytes, File* file, std::string* error);

// The export of the named profiles of the store: written whole to a temporary file beside the
// path and renamed over it, so a failure keeps the old file; false with the reason.
bool ExportProfiles(JWPROFQVP& store, const std::vector<std::string>& names, const std::u16string& path,
                    const std::string& model, std::string* error);

// The import of one entry of a file read with Read as a new profile of the store, numbered
// number: its DEVMODE decoded against this printer's factory default and its items stored.
// Nothing is stored when the entry's DEVMODE cannot be decoded or a carried record is
// refused by its owner's rules; false with the reason.
bool ImportEntry(JWPROFQVP& store, const Entry& entry, int number, std::string* error);

// One custom paper (a whole entry of the printer's list form) joined to a list of count
// entries: the position of the entry of the same name and size; else the paper is appended
// (a paper of the same name and another size under the name with "_0") and count grows. The
// list's entries keep their places. -1 for an entry of another size.
int JoinCustomPaper(std::vector<uint8_t>& list, uint32_t& count, std::vector<uint8_t> entry);
// Reads a whole file from disk; false when it cannot be read or is larger than limit.
bool ReadFileBytes(const std::u16string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace qvpfile
