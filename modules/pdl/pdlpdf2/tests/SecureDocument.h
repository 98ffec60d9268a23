// A small secured document for the security tests: one page with a filled square and a line
// of text in its content stream, a document information dictionary with a title, the
// encryption dictionary, a classic cross-reference table and trailer. The header, objects
// and trailer follow the writer's file form; the cross-reference section is written here.
#pragma once

#include <cstdint>
#include <string>

#include "printerdata/DataTypes.h"

namespace pdftest {

// The PDF security fields of a SetupData record; the passwords are stored scrambled.
struct SecuritySettings {
  uint16_t level = 1;
  uint16_t passwordFlags = 0;
  std::string owner;
  std::string user;
  int32_t permissions = -4;
};
SetupData MakeSecuritySetup(const SecuritySettings& settings);

struct SecureDocumentOptions {
  uint16_t version = 0;    // 0 = PDF 1.4, 17 = PDF 1.7, 18 = PDF 1.8
  bool compress = false;   // Flate on the content stream
  SecuritySettings security;
};

// The text the page's content stream and the document title carry.
extern const char kSecureContent[];
extern const char kSecureTitle[];

// The file's bytes; empty when the handler made no key or the writer failed.
std::string WriteSecureDocument(const SecureDocumentOptions& options);

// The fixed file identifier of the test documents.
const uint8_t* SecureDocumentId();

}  // namespace pdftest
