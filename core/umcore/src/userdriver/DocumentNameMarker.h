// The marker of a document name that names a document information file: "<count><file>#VZJ#
// <title>" (or with "#JavaPellor#"). The file lies in the user's temporary folder; the
// document is known by the next '#'-delimited token afterwards.
#pragma once

#include <cstdint>
#include <string>

struct DocumentNameMarker {
  uint32_t byteCount = 0;      // bytes to read; 0: no file
  std::u16string fileName;     // as the name gives it, not yet checked
  bool hasTitle = false;
  std::u16string title;        // the document's name afterwards
};

// Whether name carries a marker; then *marker holds its parts.
bool ParseDocumentNameMarker(const std::u16string& name, DocumentNameMarker* marker);

// The path of the file a marker names, inside tempFolder (which ends with a backslash): a
// plain file name, or a path whose folder is tempFolder itself. Any other name (another
// folder, a relative step, a device or stream name) is refused: the name comes from the
// application, and the file is deleted after reading.
bool DocumentInfoPath(const std::u16string& named, const std::u16string& tempFolder, std::u16string* path);
