// A dialog opened by its own code, as a user first sees it, compared with its reference
// picture and then cancelled. The program links platform_sheetdriver.
#pragma once

#include <functional>
#include <string>

#include "sheetdriver.h"
#include "zotest.h"

// Empty when the dialog showed, matched the reference PNG and was cancelled; else what differs
// and the sheet driver's failures.
inline std::string DialogPictureDifference(const std::function<void()>& open, const std::string& reference) {
  std::string difference;
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(open, [&](sheetdriver::Driver& d) {
    difference = zotest::CompareWithReference(d.Window(), reference);
    d.Cancel();
  });
  return difference + run.failures;
}
