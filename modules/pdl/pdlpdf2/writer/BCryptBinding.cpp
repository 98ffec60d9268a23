#include "CipherPrimitives.h"

#include <new>

#include "printerdata/DebugMessage.h"

namespace {

template <class F>
bool Bind(HMODULE module, const char* name, F& entry) {
  entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return entry != nullptr;
}

}  // namespace

bool BCryptBinding::Load() {
  Free();
  HMODULE module = LoadLibraryA("BCrypt.dll");
  if (!module) {
    debugmsg::Failure("LoadBCrypt", "BCrypt.dll does not load");
    return false;
  }
  bool all = Bind(module, "BCryptOpenAlgorithmProvider", openAlgorithmProvider_) &&
             Bind(module, "BCryptCloseAlgorithmProvider", closeAlgorithmProvider_) &&
             Bind(module, "BCryptCreateHash", createHash_) && Bind(module, "BCryptDestroyHash", destroyHash_) &&
             Bind(module, "BCryptHashData", hashData_) && Bind(module, "BCryptFinishHash", finishHash_) &&
             Bind(module, "BCryptGenerateSymmetricKey", generateSymmetricKey_) &&
             Bind(module, "BCryptDestroyKey", destroyKey_) && Bind(module, "BCryptGetProperty", getProperty_) &&
             Bind(module, "BCryptSetProperty", setProperty_) && Bind(module, "BCryptGenRandom", genRandom_) &&
             Bind(module, "BCryptEncrypt", encrypt_);
  module_ = module;
  if (!all) {
    debugmsg::Failure("LoadBCrypt", "BCrypt.dll lacks an entry point");
    Free();
    return false;
  }
  return true;
}

void BCryptBinding::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  openAlgorithmProvider_ = nullptr;
  closeAlgorithmProvider_ = nullptr;
  createHash_ = nullptr;
  destroyHash_ = nullptr;
  hashData_ = nullptr;
  finishHash_ = nullptr;
  generateSymmetricKey_ = nullptr;
  destroyKey_ = nullptr;
  getProperty_ = nullptr;
  setProperty_ = nullptr;
  genRandom_ = nullptr;
  encrypt_ = nullptr;
}

NTSTATUS BCryptBinding::OpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR algId, LPCWSTR implementation,
                                              ULONG flags) const {
  return module_ ? openAlgorithmProvider_(algorithm, algId, implementation, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::CloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags) const {
  return module_ ? closeAlgorithmProvider_(algorithm, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::CreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, PUCHAR hashObject,
                                   ULONG hashObjectSize, PUCHAR secret, ULONG secretSize, ULONG flags) const {
  return module_ ? createHash_(algorithm, hash, hashObject, hashObjectSize, secret, secretSize, flags)
                 : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::DestroyHash(BCRYPT_HASH_HANDLE hash) const {
  return module_ ? destroyHash_(hash) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::HashData(BCRYPT_HASH_HANDLE hash, PUCHAR input, ULONG inputSize, ULONG flags) const {
  return module_ ? hashData_(hash, input, inputSize, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::FinishHash(BCRYPT_HASH_HANDLE hash, PUCHAR output, ULONG outputSize, ULONG flags) const {
  return module_ ? finishHash_(hash, output, outputSize, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::GenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key, PUCHAR keyObject,
                                             ULONG keyObjectSize, PUCHAR secret, ULONG secretSize,
                                             ULONG flags) const {
  return module_ ? generateSymmetricKey_(algorithm, key, keyObject, keyObjectSize, secret, secretSize, flags)
                 : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::DestroyKey(BCRYPT_KEY_HANDLE key) const {
  return module_ ? destroyKey_(key) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::GetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR output, ULONG outputSize,
                                    ULONG* resultSize, ULONG flags) const {
  return module_ ? getProperty_(object, property, output, outputSize, resultSize, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::SetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR input, ULONG inputSize,
                                    ULONG flags) const {
  return module_ ? setProperty_(object, property, input, inputSize, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::GenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bufferSize, ULONG flags) const {
  return module_ ? genRandom_(algorithm, buffer, bufferSize, flags) : STATUS_INVALID_HANDLE;
}

NTSTATUS BCryptBinding::Encrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv,
                                ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* resultSize,
                                ULONG flags) const {
  return module_ ? encrypt_(key, input, inputSize, paddingInfo, iv, ivSize, output, outputSize, resultSize, flags)
                 : STATUS_INVALID_HANDLE;
}

BCryptBinding* LoadBCrypt() {
  auto* binding = new (std::nothrow) BCryptBinding;
  if (binding && !binding->Load()) {
    delete binding;
    binding = nullptr;
  }
  return binding;
}
