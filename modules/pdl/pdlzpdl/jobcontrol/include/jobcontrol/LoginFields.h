// The stored login texts of the setup data as the model chooses them: the id from loginName
// on models that name that field, else by the login kind (0 the short fields, 1 the long
// ones); the password by the login kind (on models that name that field, every kind but 0
// takes the long one). Any other kind names no text.
#pragma once

#include <string>

#include "jobcontrol/JobView.h"

namespace identity {

inline std::string StoredLoginId(const jobview::JobView& view) {
  if (modelrec::Value(view.Model(), modelrec::Model::Word298)) return view.SetupText(SetupField::LoginNameLongest);
  switch (modelrec::Value(view.Model(), modelrec::Model::Word258)) {
    case 0: return view.SetupText(SetupField::LoginNameShort);
    case 1: return view.SetupText(SetupField::LoginNameLong);
    default: return {};
  }
}

inline std::string StoredLoginPassword(const jobview::JobView& view) {
  // A model that names its user-ID width keeps the password of any kind but 0 in the long
  // field, where the administrator's page stores it.
  const uint32_t kind = modelrec::Value(view.Model(), modelrec::Model::Word258);
  if (modelrec::Value(view.Model(), modelrec::Model::Word298) && kind != 0)
    return view.SetupText(SetupField::LoginPasswordLong);
  switch (kind) {
    case 0: return view.SetupText(SetupField::LoginPasswordShort);
    case 1: return view.SetupText(SetupField::LoginPasswordLong);
    default: return {};
  }
}

inline bool HasLoginKind(const jobview::JobView& view) {
  return modelrec::Value(view.Model(), modelrec::Model::Word258) <= 1;
}

}  // namespace identity
