#include "StdEncrypt.h"

#include <algorithm>
#include <cstring>

#include "CipherPrimitives.h"
#include "PdfPassword.h"
#include "PdfWriter.h"
#include "StdEncryptHash.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// The padding string of the standard security handler.
constexpr uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                  0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                  0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

constexpr auto kOwnerPasswordField = SetupField::PdfFirstPassword;
constexpr auto kUserPasswordField = SetupField::PdfSecondPassword;

void PadPassword(const std::string& password, uint8_t out[32]) {
  size_t n = std::min<size_t>(password.size(), 32);
  std::memcpy(out, password.data(), n);
  std::memcpy(out + n, kPadding, 32 - n);
}

void PutLittleEndian(uint8_t* out, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(v >> (8 * k));
}

// The 50 further MD5 passes of revisions 3 and 4 over the first n bytes of the digest.
void Rehash50(uint8_t digest[16], uint32_t n) {
  for (int k = 0; k < 50; ++k) Md5Digest(digest, n, digest);
}

// RC4 under key, then (revisions 3 and 4) 19 more passes with each key byte XORed with 1 to 19.
void Rc4Passes(const uint8_t* key, uint32_t keyLength, uint8_t* data, uint32_t n, bool further) {
  Rc4Crypt(key, keyLength, data, n, data);
  if (!further) return;
  uint8_t stepKey[16];
  for (uint8_t step = 1; step <= 19; ++step) {
    for (uint32_t k = 0; k < keyLength; ++k) stepKey[k] = key[k] ^ step;
    Rc4Crypt(stepKey, keyLength, data, n, data);
  }
  std::memset(stepKey, 0, sizeof(stepKey));
}

// The reserved bits of /P as the standard fixes them: bits 1-2 clear, bits 7-8 set, and for
// revision 3 and later bits 13-32 set. Every other bit is the stored permission.
int32_t ReservedPermissionBits(int32_t stored, uint8_t revision) {
  auto p = static_cast<uint32_t>(stored);
  p &= ~0x3u;
  p |= 0xC0u;
  if (revision >= 3) p |= 0xFFFFF000u;
  return static_cast<int32_t>(p);
}

}  // namespace

CStdEncrypt::CStdEncrypt(CPdfWriter* writer, uint32_t objectNumber) : CPdfObject(writer, objectNumber) {}

CStdEncrypt::~CStdEncrypt() { Forget(); }

void CStdEncrypt::Forget() {
  std::memset(m_fileKey, 0, sizeof(m_fileKey));
  m_keyLength = 0;
}

const BCryptBinding* CStdEncrypt::Binding() const {
  return m_writer ? m_writer->GetEncryptor().Binding() : nullptr;
}

bool CStdEncrypt::ComputeOwnerUserEntries(const SetupData* setup, const uint8_t fileId[16]) {
  Forget();
  m_flags = 0;
  if (!setup || !fileId) return false;

  switch (ReadField(setup, SetupField::PdfEncryption)) {
    case 2: m_v = 2, m_r = 3, m_keyLengthBits = 128, m_cryptMode = kPdfCryptRc4; break;
    case 3: m_v = 4, m_r = 4, m_keyLengthBits = 128, m_cryptMode = kPdfCryptAes128; break;
    case 5: m_v = 5, m_r = 6, m_keyLengthBits = 256, m_cryptMode = kPdfCryptAes256; break;
    default: m_v = 1, m_r = 2, m_keyLengthBits = 40, m_cryptMode = kPdfCryptRc4; break;
  }
  m_p = ReservedPermissionBits(ReadField(setup, SetupField::PdfPermissions), m_r);

  const auto* bytes = reinterpret_cast<const uint8_t*>(setup);
  std::string owner, user;
  if (!ReadPasswordField(bytes + kOwnerPasswordField.offset, sizeof(decltype(kOwnerPasswordField)::type), owner) ||
      !ReadPasswordField(bytes + kUserPasswordField.offset, sizeof(decltype(kUserPasswordField)::type), user)) {
    debugmsg::Failure("CStdEncrypt::ComputeOwnerUserEntries", "a password field holds no terminated text");
    return false;
  }
  uint16_t flags = ReadField(setup, SetupField::PdfSecurity);
  if (((flags & SetupPdfBit::UserPasswordRequired) && user.empty()) || ((flags & SetupPdfBit::OwnerPasswordRequired) && owner.empty())) {
    debugmsg::Failure("CStdEncrypt::ComputeOwnerUserEntries", "a required password is empty");
    return false;
  }

  bool made;
  if (m_r == 6) {
    // An empty owner password would open the document as its owner without any password;
    // like the older revisions, the user password stands in for it.
    std::string ownerUtf8, userUtf8;
    made = PrepareAes256Password(owner.empty() ? user : owner, ownerUtf8) && PrepareAes256Password(user, userUtf8) &&
           ComputeAes256Entries(ownerUtf8, userUtf8) && ComputePermsEntry();
    std::fill(ownerUtf8.begin(), ownerUtf8.end(), '\0');
    std::fill(userUtf8.begin(), userUtf8.end(), '\0');
  } else {
    ComputeOwnerEntry(owner, user);
    ComputeFileKey(user, fileId);
    made = m_keyLength != 0;
    if (made) ComputeUserEntry(fileId);
  }
  std::fill(owner.begin(), owner.end(), '\0');
  std::fill(user.begin(), user.end(), '\0');
  if (!made) {
    debugmsg::Failure("CStdEncrypt::ComputeOwnerUserEntries", "the file key could not be made");
    Forget();
  }
  return made;
}

void CStdEncrypt::ComputeOwnerEntry(const std::string& owner, const std::string& user) {
  uint32_t n = static_cast<uint32_t>(m_keyLengthBits / 8);
  uint8_t padded[32];
  PadPassword(owner.empty() ? user : owner, padded);
  uint8_t digest[16];
  Md5Digest(padded, 32, digest);
  if (m_r >= 3) Rehash50(digest, 16);
  PadPassword(user, m_o);
  Rc4Passes(digest, m_r == 2 ? 5 : n, m_o, 32, m_r >= 3);
  std::memset(padded, 0, sizeof(padded));
  std::memset(digest, 0, sizeof(digest));
  m_flags |= kOwnerComputed;
}

void CStdEncrypt::ComputeFileKey(const std::string& user, const uint8_t fileId[16]) {
  if (!(m_flags & kOwnerComputed)) return;
  uint32_t n = static_cast<uint32_t>(m_keyLengthBits / 8);
  uint8_t material[32 + 32 + 4 + 16];
  PadPassword(user, material);
  std::memcpy(material + 32, m_o, 32);
  PutLittleEndian(material + 64, m_p);
  std::memcpy(material + 68, fileId, 16);
  uint8_t digest[16];
  Md5Digest(material, sizeof(material), digest);
  if (m_r >= 3) Rehash50(digest, n);
  std::memcpy(m_fileKey, digest, n);
  m_keyLength = n;
  std::memset(material, 0, sizeof(material));
  std::memset(digest, 0, sizeof(digest));
}

void CStdEncrypt::ComputeUserEntry(const uint8_t fileId[16]) {
  if (m_r == 2) {
    std::memcpy(m_u, kPadding, 32);
    Rc4Crypt(m_fileKey, m_keyLength, m_u, 32, m_u);
    return;
  }
  uint8_t material[32 + 16];
  std::memcpy(material, kPadding, 32);
  std::memcpy(material + 32, fileId, 16);
  Md5Digest(material, sizeof(material), m_u);
  Rc4Passes(m_fileKey, m_keyLength, m_u, 16, true);
  // The second half is arbitrary and no reader checks it: random bytes where the system has a
  // generator, else zeros, so that RC4 documents need no AES provider.
  if (!CipherRandom(Binding(), m_u + 16, 16)) std::memset(m_u + 16, 0, 16);
}

bool CStdEncrypt::ComputeAes256Entries(const std::string& owner, const std::string& user) {
  const BCryptBinding* binding = Binding();
  // The file key and the four salts from the system's random generator.
  uint8_t salts[32];
  if (!CipherRandom(binding, m_fileKey, 32) || !CipherRandom(binding, salts, sizeof(salts))) return false;
  m_keyLength = 32;
  const uint8_t* userValidation = salts;
  const uint8_t* userKeySalt = salts + 8;
  const uint8_t* ownerValidation = salts + 16;
  const uint8_t* ownerKeySalt = salts + 24;

  // Revision 6: every hash is the iterated hash; the owner's take the whole U entry.
  uint8_t hash[32];
  bool ok = Aes256PasswordHash(binding, user, userValidation, nullptr, m_u);
  std::memcpy(m_u + 32, userValidation, 8);
  std::memcpy(m_u + 40, userKeySalt, 8);
  ok = ok && Aes256PasswordHash(binding, user, userKeySalt, nullptr, hash) &&
       AesCbcEncryptBlocks(binding, hash, 32, m_fileKey, 32, m_ue, sizeof(m_ue)) == 32;
  ok = ok && Aes256PasswordHash(binding, owner, ownerValidation, m_u, m_o);
  std::memcpy(m_o + 32, ownerValidation, 8);
  std::memcpy(m_o + 40, ownerKeySalt, 8);
  ok = ok && Aes256PasswordHash(binding, owner, ownerKeySalt, m_u, hash) &&
       AesCbcEncryptBlocks(binding, hash, 32, m_fileKey, 32, m_oe, sizeof(m_oe)) == 32;
  std::memset(hash, 0, sizeof(hash));
  std::memset(salts, 0, sizeof(salts));
  if (ok) m_flags |= kOwnerComputed;
  return ok;
}

bool CStdEncrypt::ComputePermsEntry() {
  uint8_t block[16];
  PutLittleEndian(block, m_p);
  std::memset(block + 4, 0xFF, 4);
  block[8] = 'T';  // the metadata is encrypted
  std::memcpy(block + 9, "adb", 3);
  std::memset(block + 12, 0, 4);  // filler that readers ignore
  bool ok = AesEcbEncryptBlocks(Binding(), m_fileKey, 32, block, 16, m_perms, sizeof(m_perms)) == 16;
  std::memset(block, 0, sizeof(block));
  return ok;
}

uint32_t CStdEncrypt::GetFileKey(uint8_t* buffer, uint32_t size) const {
  if (buffer && size >= m_keyLength) std::memcpy(buffer, m_fileKey, m_keyLength);
  return m_keyLength;
}

uint32_t CStdEncrypt::WriteBody() {
  if (!m_writer || !m_keyLength) return 0;
  CPdfWriter& w = *m_writer;
  uint32_t offset = WriteObjectHeader();
  w.Printf("/%s %u", "Length", static_cast<unsigned>(m_keyLengthBits));
  if (m_v >= 4)
    w.Printf("/%s<</%s<</%s/%s/%s/%s/%s %d>>>>", "CF", "StdCF", "AuthEvent", "DocOpen", "CFM",
             m_v == 4 ? "AESV2" : "AESV3", "Length", m_keyLengthBits / 8);
  w.Printf("/%s/%s", "Filter", "Standard");
  w.WriteString("/O");
  w.WriteLiteralString(reinterpret_cast<const char*>(m_o), GetEntryLength(), 0, 0);
  w.Printf("/P %d", m_p);
  w.Printf("/R %u", static_cast<unsigned>(m_r));
  if (m_v >= 4) w.Printf("/%s/%s/%s/%s", "StmF", "StdCF", "StrF", "StdCF");
  w.WriteString("/U");
  w.WriteLiteralString(reinterpret_cast<const char*>(m_u), GetEntryLength(), 0, 0);
  w.Printf("/V %d", m_v);
  if (m_v == 5) {
    w.WriteString("/OE");
    w.WriteLiteralString(reinterpret_cast<const char*>(m_oe), 32, 0, 0);
    w.WriteString("/UE");
    w.WriteLiteralString(reinterpret_cast<const char*>(m_ue), 32, 0, 0);
    w.WriteString("/Perms");
    w.WriteLiteralString(reinterpret_cast<const char*>(m_perms), 16, 0, 0);
  }
  WriteObjectTrailer();
  return w.HasFailed() ? 0 : offset;
}
