// Counts the program's allocations through operator new between Start and Stop. Linking
// AllocationCounter.cpp replaces the global operator new and delete of the test program.
#pragma once

namespace alloccount {

void Start();
// The number of allocations since Start.
int Stop();

}  // namespace alloccount
