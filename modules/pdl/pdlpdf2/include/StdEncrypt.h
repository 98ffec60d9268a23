// CStdEncrypt: the encryption dictionary of a secured document (standard security handler,
// /Filter /Standard). From the PDF security fields of SetupData and the file identifier it
// derives the file key and the /O, /U, /OE, /UE and /Perms values, which a reader uses to
// recompute the key from a password.
//
// Levels (SetupData PdfEncryption): 1 RC4 40-bit (V1 R2), 2 RC4 128-bit (V2 R3), 3 AES-128
// (V4 R4, AESV2), 5 AES-256 (V5 R6, AESV3, the iterated password hash of ISO 32000-2 that
// makes each guessed password cost a reader 64 or more rounds of AES and SHA-2; the single
// SHA-256 of the older revision 5 is fast to guess and some readers refuse it); any other
// value counts as 1. Revisions 2 to 4 take the passwords as the bytes of their ANSI text;
// revision 6 takes them as UTF-8 after SASLprep, as readers do. An empty owner password is
// replaced by the user password at every revision.
//
// The random values (the revision 6 key and salts, the arbitrary half of the revision 3 and 4
// U entry) come from the system's random generator through the writer's cipher binding;
// without one only the RC4 levels can be made.
#pragma once

#include <cstdint>
#include <string>

#include "PdfObject.h"
#include "printerdata/DataTypes.h"

struct BCryptBinding;

class CStdEncrypt : public CPdfObject {
 public:
  CStdEncrypt(CPdfWriter* writer, uint32_t objectNumber);
  ~CStdEncrypt() override;

  // Sets V, R, the key length, P and the crypt mode from the settings and computes the entries
  // and the file key. The passwords are the plain text of the record as the printer data hands
  // it out (ReadPasswordField). False, with no key made, for null arguments, a password field
  // without a terminator, a password required by the password flags but empty, a revision
  // 6 password that SASLprep refuses, or a failing cipher or random source: the document must
  // then fail instead of going out under a key nobody asked for.
  bool ComputeOwnerUserEntries(const SetupData* setup, const uint8_t fileId[16]);
  // Copies the file key when buffer holds at least its length; answers the key length in
  // bytes in any case (0 when no key was made).
  uint32_t GetFileKey(uint8_t* buffer, uint32_t size) const;
  // 257 RC4, 513 AES-128, 514 AES-256 (PdfCryptMode); 0 until the entries are computed.
  uint32_t GetCryptMode() const { return m_keyLength ? m_cryptMode : 0; }

  // The dictionary between "N 0 obj" and "endobj"; its strings are never encrypted. Nothing
  // and 0 without a writer or a file key.
  uint32_t WriteBody() override;

  uint8_t GetV() const { return m_v; }
  uint8_t GetR() const { return m_r; }
  int32_t GetKeyLengthBits() const { return m_keyLengthBits; }
  int32_t GetP() const { return m_p; }
  const uint8_t* GetO() const { return m_o; }
  const uint8_t* GetU() const { return m_u; }
  const uint8_t* GetOE() const { return m_oe; }
  const uint8_t* GetUE() const { return m_ue; }
  const uint8_t* GetPerms() const { return m_perms; }
  // Bytes of /O and /U as written: 48 for revision 6, else 32.
  uint32_t GetEntryLength() const { return m_v == 5 ? 48 : 32; }

 private:
  void ComputeOwnerEntry(const std::string& owner, const std::string& user);
  void ComputeFileKey(const std::string& user, const uint8_t fileId[16]);
  void ComputeUserEntry(const uint8_t fileId[16]);
  bool ComputeAes256Entries(const std::string& owner, const std::string& user);
  bool ComputePermsEntry();
  const BCryptBinding* Binding() const;
  void Forget();

  static constexpr uint32_t kOwnerComputed = 2;

  uint8_t m_v = 0;
  int32_t m_keyLengthBits = 40;
  uint8_t m_r = 0;
  uint8_t m_o[48] = {};
  uint8_t m_u[48] = {};
  uint8_t m_oe[32] = {};
  uint8_t m_ue[32] = {};
  int32_t m_p = 0;
  uint8_t m_perms[16] = {};
  uint32_t m_flags = 0;
  uint8_t m_fileKey[32] = {};
  uint32_t m_keyLength = 0;
  uint32_t m_cryptMode = 0;
};
