// CModelListFile: a universal model list ("VZUPDQX64.DAT" and the family lists), 8-bit text
// whose lines end in CR LF, read whole and walked line by line.
//
// A line holds at most 255 bytes with its CR LF. Its fields are separated by ","; the LF
// also separates, so a run of separators counts as one and empty fields do not exist. The
// last field of a line keeps its CR: where it is used, its final character is dropped. A NUL
// byte ends the text of its line. The walk ends at the end of the bytes, at a final line
// without CR LF (never read) and at a line too long for 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fields of one line, in order.
struct ModelListLine {
  std::vector<std::string> fields;

  // Field n (1-based); null when the line has fewer fields.
  const std::string* Field(size_t n) const { return n >= 1 && n <= fields.size() ? &fields[n - 1] : nullptr; }
  bool IsLastField(size_t n) const { return n == fields.size(); }
  // Field n with the final character dropped when it is the last field (its CR); empty
  // when absent.
  std::string FieldWithoutLineEnd(size_t n) const;
};

class CModelListFile {
 public:
  // Reads the whole file at path (Windows or host form), opened for reading with read
  // sharing. False when it cannot be opened or read; the object then holds no line.
  bool Open(const char* path);
  // Takes the bytes of a list as they are (tests and fuzzing).
  void Assign(std::vector<uint8_t> bytes);

  // The next line; false at the end of the walk (see above).
  bool NextLine(ModelListLine* line);

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_position = 0;
  bool m_ended = false;
};

// Longest line with its CR LF.
constexpr size_t kModelListLineMax = 255;
