// Typed names for the fields of the shared binary records. A TypedField carries a field's
// byte offset and, in its type, the field's width, so a field is always read and written with
// its own width. Layout headers declare the fields (from a packed layout struct with
// RECORD_FIELD, or as constants beside their record's description); every other file uses the
// names. Values are little-endian as stored; records need no alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

template <class T>
struct TypedField {
  using type = T;
  size_t offset;
  // First byte past the field.
  constexpr size_t end() const { return offset + sizeof(T); }
  // Existing byte-offset arithmetic (arrays of bytes, FieldAt) reads the offset directly.
  constexpr operator size_t() const { return offset; }
};

// A flag bit of a record field: the field and the bit's mask. Layout headers declare each
// bit once with the field it lives in; the bit converts to its mask, so `value & bit` tests a
// value already read, and ReadBit reads the field and tests the bit in one step.
template <class T>
struct FieldBit {
  TypedField<T> field;
  T mask;
  constexpr operator T() const { return mask; }
};

// The field of a packed layout struct: its offset and the member's own type.
#define RECORD_FIELD(Struct, Member) \
  (TypedField<std::remove_cvref_t<decltype(std::declval<Struct&>().Member)>>{offsetof(Struct, Member)})

// Element i of an array member.
#define RECORD_ELEMENT(Struct, Member, i)                                                          \
  (TypedField<std::remove_extent_t<std::remove_cvref_t<decltype(std::declval<Struct&>().Member)>>>{ \
      offsetof(Struct, Member) +                                                                   \
      (i) * sizeof(std::remove_extent_t<std::remove_cvref_t<decltype(std::declval<Struct&>().Member)>>)})

// Element i of an array field whose first element is first.
template <class T>
constexpr TypedField<T> FieldElement(TypedField<T> first, size_t i) {
  return TypedField<T>{first.offset + i * sizeof(T)};
}

// A field of a sub-record that starts at byte base of its record.
template <class T>
constexpr TypedField<T> FieldWithin(size_t base, TypedField<T> field) {
  return TypedField<T>{base + field.offset};
}

// Layout headers check that their fields, given as {offset, end} in declaration order, ascend
// without overlapping.
template <size_t N>
constexpr bool FieldsAscendApart(const size_t (&spans)[N][2]) {
  for (size_t i = 1; i < N; ++i)
    if (spans[i][0] < spans[i - 1][1]) return false;
  return true;
}

template <class T>
inline T ReadField(const void* record, TypedField<T> field) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_array_v<T>);
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + field.offset, sizeof(T));
  return value;
}

template <class T>
inline void WriteField(void* record, TypedField<T> field, std::type_identity_t<T> value) {
  static_assert(std::is_trivially_copyable_v<T> && !std::is_array_v<T>);
  std::memcpy(static_cast<uint8_t*>(record) + field.offset, &value, sizeof(T));
}

// Bounded forms for records whose length comes from outside: a field that does not lie
// wholly within length bytes reads as 0 and is not written (false).
template <class T>
inline T ReadFieldIn(const void* record, size_t length, TypedField<T> field) {
  if (!record || length < field.end()) return T{};
  return ReadField(record, field);
}

template <class T>
inline bool WriteFieldIn(void* record, size_t length, TypedField<T> field, std::type_identity_t<T> value) {
  if (!record || length < field.end()) return false;
  WriteField(record, field, value);
  return true;
}

// The bytes of a field (text and byte-array fields).
template <class T>
inline uint8_t* FieldBytes(void* record, TypedField<T> field) {
  return static_cast<uint8_t*>(record) + field.offset;
}
template <class T>
inline const uint8_t* FieldBytes(const void* record, TypedField<T> field) {
  return static_cast<const uint8_t*>(record) + field.offset;
}
template <class T>
inline char* FieldText(void* record, TypedField<T> field) {
  return reinterpret_cast<char*>(static_cast<uint8_t*>(record) + field.offset);
}
template <class T>
inline const char* FieldText(const void* record, TypedField<T> field) {
  return reinterpret_cast<const char*>(static_cast<const uint8_t*>(record) + field.offset);
}

// Whether a flag bit is set in a record.
template <class T>
inline bool ReadBit(const void* record, FieldBit<T> bit) {
  return (ReadField(record, bit.field) & bit.mask) != 0;
}
// Sets or clears a flag bit in a record; the field's other bits stay.
template <class T>
inline void WriteBit(void* record, FieldBit<T> bit, bool on) {
  const T value = ReadField(record, bit.field);
  WriteField(record, bit.field, static_cast<T>(on ? (value | bit.mask) : (value & static_cast<T>(~bit.mask))));
}
