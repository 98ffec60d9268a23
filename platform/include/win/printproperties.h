// The named-property collection through which the XPS document converter asks a driver for
// its page adjustment (MxdcGetPDEVAdjustment): the converter owns the array, the names and
// any buffer it hands over; the driver sets types and values in place.
#pragma once

#include "win/types.h"

typedef enum {
  kPropertyTypeString = 1,
  kPropertyTypeInt32 = 2,
  kPropertyTypeInt64 = 3,
  kPropertyTypeByte = 4,
  kPropertyTypeBuffer = 10,
} EPrintPropertyType;

typedef struct {
  EPrintPropertyType ePropertyType;
  union {
    BYTE propertyByte;
    WCHAR* propertyString;
    LONG propertyInt32;
    LONGLONG propertyInt64;
    struct {
      DWORD cbBuf;  // bytes of pBuf
      LPVOID pBuf;
    } propertyBlob;
  } value;
} PrintPropertyValue;

typedef struct {
  WCHAR* propertyName;
  PrintPropertyValue propertyValue;
} PrintNamedProperty;

typedef struct {
  ULONG numberOfProperties;
  PrintNamedProperty* propertiesCollection;
} PrintPropertiesCollection;

static_assert(sizeof(PrintPropertyValue) == 24 && sizeof(PrintNamedProperty) == 32);
