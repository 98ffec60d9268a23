// The configuration tool's answers and their mapping onto installable options: one reading of
// the result key and one table of which answer installs which option, for the options of the
// auto-configuration object and those of the Device tab's tree alike. Whoever holds the
// options says how a move reaches them (OptionTarget).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printerdata/OptionStates.h"

struct ModelRecord;

namespace autoconfig {

// One run's answers as the tool left them.
struct ToolAnswers {
  std::string modelName;        // the device's model name, as answered
  std::vector<uint8_t> result;  // the result record (Result::kSize bytes; missing bytes zero)
  std::vector<uint8_t> inputs;  // InputCount entries of kInputTrayEntrySize bytes
  std::vector<uint8_t> outputs; // OutputCount entries of kOutputTrayEntrySize bytes
};

// How reading a run's answers ended.
enum class AnswerRead { Read, OtherRun, NotFinished, Unreadable };
// Reads the answers of the run tagged runTag from the open result key. Only answers that
// carry the tag and a status of 0 count; a value that is there but cannot be read, or is
// longer than its layout, is Unreadable.
AnswerRead ReadToolAnswers(HKEY key, const std::u16string& runTag, ToolAnswers* answers);

// The device's model name as it is compared with the driver's: a model of the class whose
// device names may carry a paper-size prefix loses a leading "A3-" or "A4-".
std::string ComparableModelName(const ModelRecord* model, std::string name);
// The name occurs in the text as a whole word, in its exact letters: "M42" is not part of
// "Zembria M420DN", and an empty name occurs nowhere.
bool OccursAsWord(const std::u16string& text, const std::string& name);

// The installable options the answers are mapped onto, in model-data order.
class OptionTarget {
 public:
  virtual ~OptionTarget() = default;
  virtual int OptionCount() const = 0;
  virtual uint16_t OptionGroup(int index) const = 0;   // modelrec::Option::kKind*
  virtual uint16_t OptionType(int index) const = 0;
  virtual uint16_t OptionNameId(int index) const = 0;
  virtual OptionState StateOf(int index) const = 0;
  virtual void Move(int index, OptionAction action) = 0;
  // A hard disk was found: the RAM disk goes off.
  virtual void HardDiskFound() = 0;
  // The RAM-disk option by the answered memory and RAM disk.
  virtual void MapRamDisk(int index, const uint8_t* result) = 0;
};

// Maps the answers onto the options in two passes (the second sees what the first installed);
// each pass counts the optional input units afresh. The memory is the caller's, before.
void MapToolAnswers(OptionTarget& target, const ToolAnswers& answers);
// The unit-combination code the answers give; -1 leaves the stored code as it is.
int UnitCombinationCode(const uint8_t* result);

// The install and uninstall steps a found or missing unit takes.
void InstallFound(OptionTarget& target, int index);
void RemoveIfInstalled(OptionTarget& target, int index);
void ForceInstall(OptionTarget& target, int index);

}  // namespace autoconfig
