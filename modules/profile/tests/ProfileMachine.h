// The sample printers with the profile module installed with the driver, the one machine
// every test of the module's program runs on.
#pragma once

#include <string>

#include "testmachine.h"
#include "zotest.h"

namespace profiletest {

inline testmachine::Options ProfileMachine() {
  return testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZPFQX64.dll"});
}

}  // namespace profiletest
