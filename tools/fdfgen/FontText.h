// The readable description of a printer's resident fonts and its encoding into a font
// description file (".fdf", layout in core/umuipt/printerdata/DeviceFontFile.h). The text format is
// described in fonts/README.md.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fdfgen {

// A description error, with the file and line where it was found.
struct TextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Encodes one description into the bytes of its font description file; throws TextError.
std::vector<uint8_t> BuildFontFile(const std::string& text, const std::string& fileName);

}  // namespace fdfgen
