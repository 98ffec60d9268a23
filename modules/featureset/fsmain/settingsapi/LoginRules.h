// The rules a user login and a job-accounting entry of the settings API must pass, the same for
// the specific login (data ids 3100, 3111) and for the entries of the lists: the user-ID check
// the print-time prompts and the administrator's user entry dialog share (umuipt/LoginNameCheck.h)
// with the model's user-ID length (0: no limit) and login text kind, and the length limits of
// the password, the account code, its description and the user name.
#pragma once

#include <cstdint>
#include <string>

#include "printerdata/ModelRecordLayout.h"
#include "umuipt/LoginNameCheck.h"

namespace settingsapi {
namespace loginrules {

constexpr uint16_t kLongKind = 1;

inline uint16_t LoginKind(const ModelCapabilityRecord* model) {
  return modelrec::Value(model, modelrec::Model::LoginTextKind);
}
inline uint16_t LoginIdLength(const ModelCapabilityRecord* model) {
  return modelrec::Value(model, modelrec::Model::LoginNameLength);
}

// A user ID the check accepts for the model: not empty; with a user-ID length, at most that
// long, with an "@" only between other characters, once, not after a "."; the part before the
// "@" shorter than 65 characters (long kind) or 17 (short kind).
inline bool UserIdValid(const ModelCapabilityRecord* model, const std::string& id) {
  return loginname::Validate(id.c_str(), LoginIdLength(model), LoginKind(model)) == 1;
}
// At most 64 characters where the login text kind is the long one, 16 otherwise.
inline bool PasswordValid(const ModelCapabilityRecord* model, const std::string& password) {
  return password.size() <= (LoginKind(model) == kLongKind ? 64u : 16u);
}
// 0-8 digits (the empty code passes).
inline bool AccountCodeValid(const std::string& code) {
  if (code.size() > 8) return false;
  for (char ch : code)
    if (ch < '0' || ch > '9') return false;
  return true;
}
inline bool AccountDescriptionValid(const std::string& text) { return text.size() < 33; }
inline bool LongLoginTextValid(const std::string& text) { return text.size() < 129; }

}  // namespace loginrules
}  // namespace settingsapi
