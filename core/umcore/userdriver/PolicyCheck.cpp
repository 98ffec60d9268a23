// Placeholder bodies: the policy check comes next.
#include "userdriver/UserDriver.h"

bool CUserDriver::RunPolicyCheck(CPrintJob*) { return true; }
bool CUserDriver::DetectRenderingSide(CPrintJob*, WCHAR* keyPath, uint32_t size) {
  if (keyPath && size) keyPath[0] = 0;
  return false;
}
