// The library as the in-process server of the PrintTicket provider: the class factory that
// DllGetClassObject hands out, the providers it makes, and DllCanUnloadNow over the live
// objects and server locks.
#include "ComServer.h"

#include <gtest/gtest.h>

#include "testmachine.h"

namespace {

// IID and CLSID are both GUIDs, so this one value serves as an unknown class in the first test and
// as an unknown interface in the later checks.
constexpr IID kOtherIid = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// Passes on the one reference that DllGetClassObject made, so each caller has to release it: a
// factory left over would turn later DllCanUnloadNow checks into S_FALSE. A failure is only
// recorded here and may return null, which is why the tests assert the pointer before using it.
IClassFactory* GetFactory() {
  void* object = nullptr;
  EXPECT_EQ(DllGetClassObject(CLSID_QvPTProvider, IID_IClassFactory, &object), S_OK);
  return static_cast<IClassFactory*>(object);
}

TEST(ClassFactory, OnlyTheProviderClassIsServed) {
  // Starting from a non-null value proves that the failing call itself clears the output; a null
  // start would pass even if nothing were written.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(DllGetClassObject(kOtherIid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "nothing was made";

  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(DllGetClassObject(CLSID_QvPTProvider, kOtherIid, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "the factory made for the failed query is gone";
  EXPECT_EQ(DllGetClassObject(CLSID_QvPTProvider, IID_IClassFactory, nullptr), E_POINTER);
}

// The caller holds the only reference of a new factory; the library stays while it lives.
TEST(ClassFactory, ReferencesAndInterfaces) {
  IClassFactory* factory = GetFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  // AddRef and Release return the new count, so 2 and then 1 show that the factory was handed out
  // with exactly one reference.
  EXPECT_EQ(factory->AddRef(), 2u);
  EXPECT_EQ(factory->Release(), 1u);

  void* unknown = nullptr;
  ASSERT_EQ(factory->QueryInterface(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(unknown, static_cast<void*>(factory));
  EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 1u) << "the query added a reference";
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->QueryInterface(kOtherIid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);

  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(ClassFactory, ServerLocksKeepTheLibrary) {
  IClassFactory* factory = GetFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "locked without a live object";
  // The lock belongs to the library and not to the factory that set it, so a second factory can
  // undo it after the first is gone. Without this unlock the library would stay locked for the
  // tests that follow in the process.
  factory = GetFactory();
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// Providers: no aggregation; each one keeps the library loaded until its last release.
TEST(ClassFactory, CreatesProviders) {
  IClassFactory* factory = GetFactory();
  ASSERT_NE(factory, nullptr);
  void* object = reinterpret_cast<void*>(1);
  // The factory stands in as some non-null outer object. IID_IUnknown is the interface COM permits
  // for aggregation, so the refusal comes from the outer object and not from the interface asked
  // for.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, kOtherIid, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);

  void* provider = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &provider), S_OK);
  ASSERT_NE(provider, nullptr);
  // The factory goes first, so that the S_FALSE below can only come from the provider.
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the provider is alive";
  auto* unknown = static_cast<IUnknown*>(provider);
  EXPECT_EQ(unknown->AddRef(), 2u) << "the caller holds the only reference";
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(unknown->Release(), 0u);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// The exports are found by name in the library the print system loads.
TEST(ClassFactory, TheLibraryExportsTheServer) {
  std::string dir = testmachine::Make();
  HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
  ASSERT_NE(library, nullptr);
  using GetClassObjectFn = HRESULT(WINAPI*)(REFCLSID, REFIID, LPVOID*);
  using CanUnloadFn = HRESULT(WINAPI*)();
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
  auto canUnload = reinterpret_cast<CanUnloadFn>(GetProcAddress(library, "DllCanUnloadNow"));
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnload, nullptr);
  EXPECT_NE(GetProcAddress(library, "MxdcGetPDEVAdjustment"), nullptr);
  EXPECT_NE(GetProcAddress(library, "DrvDeviceCapabilities"), nullptr);
  void* object = nullptr;
  ASSERT_EQ(getClassObject(CLSID_QvPTProvider, IID_IClassFactory, &object), S_OK);
  EXPECT_EQ(canUnload(), S_FALSE);
  // The factory's code lies in the loaded library, so its last release has to come before
  // FreeLibrary.
  static_cast<IClassFactory*>(object)->Release();
  EXPECT_EQ(canUnload(), S_OK);
  EXPECT_TRUE(FreeLibrary(library));
}

}  // namespace
