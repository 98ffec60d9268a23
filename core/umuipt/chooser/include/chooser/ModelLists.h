// The universal driver's supported-model lists as the chooser reads them: which list and
// default model files a model class has, whether a device's model is listed as supported,
// its colour class, and the model file a listed model names.
//
// The list is the driver directory's list file of the class (ModelListFile.h gives the line
// format). Field 0 of a line is "S" for a supported model, field 1 the model name as the
// device reports it (compared byte for byte), field 2 "Color" or "Mono", field 3 the brand
// code, field 5 the model file, and fields 6 and 7 the Japanese counterparts of 4 and 5.
#pragma once

#include <string>
#include <vector>

class CApiPrinterData;

namespace modellists {

struct ClassFiles {
  const char* list;
  const char* monochrome;
  const char* colour;
};

// The class of the printer's model: the family of its model record (0 when it has none).
int ModelClass(CApiPrinterData* printer);
// The files of a class (1, 2; any other number the base list).
const ClassFiles& FilesOf(int modelClass);
// The class default model file.
std::string DefaultModelFile(int modelClass, bool colour);

// Whether the model is listed as supported; false without the driver's information or list.
bool IsModelSupported(CApiPrinterData* printer, const std::string& model);

// The list's supported models with their brand codes and colour classes, in file order.
struct ListedModel {
  std::string model, brand, colour;
};
std::vector<ListedModel> LoadListedModels(CApiPrinterData* printer);
// 0 not listed, 1 "Color", 2 "Mono", 3 any other text.
int ColourClassOf(const std::vector<ListedModel>& list, const std::string& model);

// The model file for a model name (empty: none given): the listed file (the Japanese one for
// a Japanese user interface when the line has it) when it exists in the driver directory,
// else the class default. Without the driver's information the class default; without a
// model name or a readable list the driver's own data file. A listed name that is not a
// plain file name is never taken.
std::string ModelFileFor(CApiPrinterData* printer, const std::string& model);

}  // namespace modellists
