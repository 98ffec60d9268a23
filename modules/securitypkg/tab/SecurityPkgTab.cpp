/*
 * Reads the settings password from its printer value and asks for it when the lock control is
 * used. StoredPassword turns either stored form into zero-terminated text; IsPasswordStored only
 * tests that text, while CheckSettingsLock compares it with the prompt's and keeps the outcome in
 * m_bLocked. The decoded text is wiped once it has been used.
 */
#include "tab/SecurityPkgTab.h"

#include "win/dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/IDTrkPsdConfDlg.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/StoredStringCipher.h"

namespace {

// The stored password as text: sealed for the machine, or in the older scrambled form. Empty
// when none is stored or it cannot be read.
std::vector<char> StoredPassword(CApiPrinterData* pd, const char* name) {
  std::vector<char> text;
  uint32_t size = 0;
  (void)pd->GetPrinterDataValue(name, nullptr, &size);
  if (size == 0) return text;
  std::vector<uint8_t> stored(size, 0);
  // The first call only asked for the size. The value may have changed since, so a larger size is
  // refused and a smaller one cuts the buffer below.
  if (!pd->GetPrinterDataValue(name, stored.data(), &size) || size > stored.size()) return text;
  stored.resize(size);
  if (sealedsecret::IsSealed(stored.data(), stored.size())) {
    std::vector<uint8_t> plain;
    if (sealedsecret::Open(stored.data(), stored.size(), sealedsecret::Name(name), &plain,
                           "ApiCtrlSetSecurityPkg::CheckSettingsLock"))
      text.assign(plain.begin(), plain.end());
    sealedsecret::Wipe(plain.data(), plain.size());
  } else if (CStoredStringCipher::IsSet(stored.data(), static_cast<int>(size))) {
    text.assign(size + 1, 0);
    if (CStoredStringCipher().Decode(text.data(), stored.data(), static_cast<int>(size)) < 0) text[0] = 0;
  }
  sealedsecret::Wipe(stored.data(), stored.size());
  // Callers use the text as a C string. An unreadable value thus gives a lone zero and a missing
  // one an empty vector, so they test for both.
  text.push_back(0);
  return text;
}

// Equal texts, compared over the whole of both so that the time does not tell the first
// difference.
bool SameText(const char* a, const char* b) {
  const size_t la = std::strlen(a), lb = std::strlen(b);
  // Keeps a mere beginning from matching: "abc" and "abcd" agree over three characters, but 3 ^ 4
  // is 7, not 0.
  unsigned diff = static_cast<unsigned>(la ^ lb);
  for (size_t i = 0; i < la && i < lb; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace

bool ApiCtrlSetSecurityPkg::IsPasswordStored() {
  CApiPrinterData* pd = m_pCollection ? m_pCollection->GetPrinterData() : nullptr;
  if (!pd) return false;
  std::vector<char> stored = StoredPassword(pd, kPasswordValue);
  const bool set = !stored.empty() && stored[0] != 0;
  sealedsecret::Wipe(stored.data(), stored.size());
  return set;
}

bool ApiCtrlSetSecurityPkg::CheckSettingsLock(HWND control) {
  CApiPrinterData* pd = m_pCollection ? m_pCollection->GetPrinterData() : nullptr;
  if (!pd) return true;
  std::vector<char> stored = StoredPassword(pd, kPasswordValue);
  if (stored.empty() || stored[0] == 0) {
    m_bLocked = false;
    return true;
  }
  // Set before the prompt, so Cancel leaves the lock in force.
  m_bLocked = true;
  HWND owner = control ? GetParent(control) : nullptr;
  CIDTrkPsdConfDlg prompt;
  const int answer = prompt.DoModal(owner ? owner : control, nullptr, m_pCollection, m_hModule);
  const bool match = answer == 1 && SameText(prompt.Password(), stored.data());
  prompt.Clear();
  sealedsecret::Wipe(stored.data(), stored.size());
  if (match) {
    m_bLocked = false;
    if (control) ShowWindow(control, SW_HIDE);
  } else if (answer == 1) {
    std::u16string text, caption;
    prompt.LoadString(kWrongPasswordString, &text);
    prompt.LoadString(kWrongPasswordCaption, &caption);
    MessageBoxW(owner, reinterpret_cast<const WCHAR*>(text.c_str()), reinterpret_cast<const WCHAR*>(caption.c_str()),
                MB_OK | MB_ICONWARNING);
  }
  // True even after Cancel or a wrong password; Locked() tells the outcome.
  return true;
}
