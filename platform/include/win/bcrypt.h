// The cryptographic primitives of the system library BCrypt.dll. The library is not part of
// the platform library: callers load it by name (LoadLibraryA("BCrypt.dll")) and bind the
// entry points with GetProcAddress; this header gives their types and the values they take.
//
// Algorithms: "AES" (keys of 16, 24 or 32 bytes; "ChainingMode" "ChainingModeCBC", the
// default, or "ChainingModeECB"), "SHA256", "SHA384", "SHA512", "RNG". Handles are answered
// by the library and are valid until the matching Close or Destroy call.
//
// BCryptEncrypt: with BCRYPT_BLOCK_PADDING the input is padded with PKCS#7 to the next whole
// block (a whole block when it already ends on one); without it the input must be whole
// blocks. A null output asks for the size only. In CBC mode the IV buffer, when given, must
// be one block and receives the last cipher block; without one the key's own chaining value
// is used (zero for a new key) and carried on.
//
// BCryptDeriveKeyPBKDF2: PBKDF2 with HMAC over the digest of the given algorithm handle (a
// "SHA256", "SHA384" or "SHA512" provider, opened with or without BCRYPT_ALG_HANDLE_HMAC_FLAG);
// at least one iteration and a derived key of at least one byte. On the tests' machines the
// stand-in derives fewer rounds (ZO_TEST_PBKDF2_SPAN, BCrypt.cpp).
#pragma once

#include "win/types.h"

typedef LONG NTSTATUS;
typedef void* BCRYPT_HANDLE;
typedef void* BCRYPT_ALG_HANDLE;
typedef void* BCRYPT_KEY_HANDLE;
typedef void* BCRYPT_HASH_HANDLE;
typedef UCHAR* PUCHAR;

#define BCRYPT_SUCCESS(status) (((NTSTATUS)(status)) >= 0)

#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#define STATUS_UNSUCCESSFUL ((NTSTATUS)0xC0000001L)
#define STATUS_INVALID_HANDLE ((NTSTATUS)0xC0000008L)
#define STATUS_INVALID_PARAMETER ((NTSTATUS)0xC000000DL)
#define STATUS_NO_MEMORY ((NTSTATUS)0xC0000017L)
#define STATUS_BUFFER_TOO_SMALL ((NTSTATUS)0xC0000023L)
#define STATUS_NOT_SUPPORTED ((NTSTATUS)0xC00000BBL)
#define STATUS_NOT_FOUND ((NTSTATUS)0xC0000225L)
#define STATUS_INVALID_BUFFER_SIZE ((NTSTATUS)0xC0000206L)

#define BCRYPT_AES_ALGORITHM u"AES"
#define BCRYPT_RNG_ALGORITHM u"RNG"
#define BCRYPT_SHA256_ALGORITHM u"SHA256"
#define BCRYPT_SHA384_ALGORITHM u"SHA384"
#define BCRYPT_SHA512_ALGORITHM u"SHA512"

#define BCRYPT_OBJECT_LENGTH u"ObjectLength"
#define BCRYPT_HASH_LENGTH u"HashLength"
#define BCRYPT_BLOCK_LENGTH u"BlockLength"
#define BCRYPT_CHAINING_MODE u"ChainingMode"
#define BCRYPT_CHAIN_MODE_CBC u"ChainingModeCBC"
#define BCRYPT_CHAIN_MODE_ECB u"ChainingModeECB"

#define BCRYPT_BLOCK_PADDING 0x00000001
#define BCRYPT_USE_SYSTEM_PREFERRED_RNG 0x00000002
#define BCRYPT_ALG_HANDLE_HMAC_FLAG 0x00000008

extern "C" {
NTSTATUS WINAPI BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* algorithm, LPCWSTR algId, LPCWSTR implementation,
                                            ULONG flags);
NTSTATUS WINAPI BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE algorithm, ULONG flags);
NTSTATUS WINAPI BCryptCreateHash(BCRYPT_ALG_HANDLE algorithm, BCRYPT_HASH_HANDLE* hash, PUCHAR hashObject,
                                 ULONG hashObjectSize, PUCHAR secret, ULONG secretSize, ULONG flags);
NTSTATUS WINAPI BCryptDestroyHash(BCRYPT_HASH_HANDLE hash);
NTSTATUS WINAPI BCryptHashData(BCRYPT_HASH_HANDLE hash, PUCHAR input, ULONG inputSize, ULONG flags);
NTSTATUS WINAPI BCryptFinishHash(BCRYPT_HASH_HANDLE hash, PUCHAR output, ULONG outputSize, ULONG flags);
NTSTATUS WINAPI BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE algorithm, BCRYPT_KEY_HANDLE* key, PUCHAR keyObject,
                                           ULONG keyObjectSize, PUCHAR secret, ULONG secretSize, ULONG flags);
NTSTATUS WINAPI BCryptDestroyKey(BCRYPT_KEY_HANDLE key);
NTSTATUS WINAPI BCryptGetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR output, ULONG outputSize,
                                  ULONG* resultSize, ULONG flags);
NTSTATUS WINAPI BCryptSetProperty(BCRYPT_HANDLE object, LPCWSTR property, PUCHAR input, ULONG inputSize,
                                  ULONG flags);
NTSTATUS WINAPI BCryptGenRandom(BCRYPT_ALG_HANDLE algorithm, PUCHAR buffer, ULONG bufferSize, ULONG flags);
NTSTATUS WINAPI BCryptEncrypt(BCRYPT_KEY_HANDLE key, PUCHAR input, ULONG inputSize, void* paddingInfo, PUCHAR iv,
                              ULONG ivSize, PUCHAR output, ULONG outputSize, ULONG* resultSize, ULONG flags);
NTSTATUS WINAPI BCryptDeriveKeyPBKDF2(BCRYPT_ALG_HANDLE prf, PUCHAR password, ULONG passwordSize, PUCHAR salt,
                                      ULONG saltSize, ULONGLONG iterations, PUCHAR derivedKey, ULONG derivedKeySize,
                                      ULONG flags);
}
