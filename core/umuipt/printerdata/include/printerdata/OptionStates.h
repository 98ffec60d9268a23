// The states of an installable option and the moves between them: one vocabulary for the
// Device tab's option list and the device auto-configuration. A state is also the index of
// the option's state image in the tab's tree.
#pragma once

#include <cstdint>

enum class OptionState : uint16_t {
  NotInstalled = 1,  // available, not fitted
  Installed = 2,
  Excluded = 3,      // cannot be fitted together with an installed option
  Unavailable = 4,   // its prerequisites or its memory rule are not met
  Fixed = 5,         // fitted and not removable
};

// What a SetOptionState move does: Clear makes Installed, Excluded and Unavailable into
// NotInstalled; Toggle swaps NotInstalled and Installed and follows the option's rules; Disable
// makes any state but Unavailable into Unavailable.
enum class OptionAction : int { Install = 0, Clear = 1, Toggle = 2, Exclude = 4, Disable = 5, Fix = 6 };
