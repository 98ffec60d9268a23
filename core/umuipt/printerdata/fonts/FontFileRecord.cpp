#include "printerdata/FontFileRecord.h"

#include "printerdata/ApiPrinterData.h"

std::u16string RecordText(const ModelCapabilityRecord* record, size_t offset) {
  if (!record) return {};
  const size_t length = record->dwLength;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(record);
  std::u16string text;
  for (size_t at = offset; at + 2 <= length; at += 2) {
    const char16_t c = ReadField(bytes, TypedField<char16_t>{at});
    if (c == 0) return text;
    text.push_back(c);
  }
  return {};
}

std::u16string RecordTextAtByte(const ModelCapabilityRecord* record, TypedField<uint8_t> field) {
  if (!record || field.end() > record->dwLength) return {};
  return RecordText(record, ReadField(record, field));
}

bool HasFontFileExtension(const std::u16string& name) {
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string extension = name.substr(dot);
  return extension == u".fdf" || extension == u".FDF";
}

bool UsesFirstFontFile(CApiPrinterData& data) {
  ModelRecord* model = data.GetModelInfo();
  if (!model) return false;
  if (!(modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles)) return true;
  return (data.GetUILanguage() & 0xFF) == 0x11;
}
