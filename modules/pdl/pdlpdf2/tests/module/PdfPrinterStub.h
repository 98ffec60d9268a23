// A stand-in of the PDF document writer's operations that the PDL object calls, for the tests
// of the object's lifecycle and envelope: each call is logged, and the answers, the job flags
// and the "file" the writer hands back are set by the test. The drawing operations of the PDL
// object only log their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfstub {

struct State {
  std::vector<std::string> calls;
  uint32_t jobFlags = 0;
  int openResult = 0;
  bool failed = false;  // what HasFailed answers: the document failed on the way
  int finishResult = 0;
  int sendResult = 0;
  int saveResult = 0;
  std::string file = "%PDF-1.4\n%%EOF\n";  // what SendFileToJob writes through the job
  std::string password;                    // the enciphered password text, empty for none
  std::vector<int> colorPages;
};

// The one state of the process; Reset gives the defaults.
State& Current();
void Reset();

}  // namespace pdfstub
