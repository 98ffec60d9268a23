// A secured document made the way the page writer makes one: header, cross-reference object,
// trailer, document information, then the encryption dictionary whose key the writer's
// encryption head receives; one page with a filled square and a line of text, the page tree,
// and the cross-reference section, classic or stream.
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
  uint16_t version = 0;   // 0 = PDF 1.4, 17 = PDF 1.7, 18 = PDF 1.8
  bool compress = false;  // Flate on the content stream, and a cross-reference stream for 1.7/1.8
  SecuritySettings security;
};

struct SecureDocument {
  std::string bytes;  // empty when the handler made no key or the writer failed
  uint32_t contentObject = 0;
};

// The text of the page's content stream and the document's title.
extern const char kSecureContent[];
extern const char16_t kSecureTitle[];
extern const char kSecureTitleUtf8[];

SecureDocument WriteSecureDocument(const SecureDocumentOptions& options);

// The file identifier of the test documents, fixed so that their keys are reproducible.
const uint8_t* SecureDocumentId();

}  // namespace pdftest
