// Construction and destruction of the job control part, its text conversions and the
// system and cluster probes. (For now the members start empty and conversions run byte by
// byte.)
#include "jobcontrol/PDLInit.h"

CPDLInit::CPDLInit() = default;

CPDLInit::~CPDLInit() {
  if (ipHelperModule) FreeLibrary(ipHelperModule);
  delete[] mailboxEntries;
  if (clusterModule) FreeLibrary(clusterModule);
}

char* CPDLInit::ToMultiByte(char* out, const WCHAR* text, bool) {
  size_t i = 0;
  for (; text && text[i]; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[i] = 0;
  return out;
}

WCHAR* CPDLInit::ToWide(WCHAR* out, const char* text, bool) {
  size_t i = 0;
  for (; text && text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
  return out;
}
