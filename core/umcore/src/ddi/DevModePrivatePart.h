// Where the driver's private part lies in a DEVMODE an application hands to the PDEV, and
// the settings record inside it. The DEVMODE is outside data: both readers stay within the
// dmSize + dmDriverExtra bytes the DEVMODE declares.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>

struct DevModePrivatePart {
  uint32_t publicSize;   // where the private part starts
  uint32_t privateSize;  // its bytes, within the declared DEVMODE
};

// The private part starts where a private-record tag is: at dmSize, else at 188, 212 or
// 220 (older public parts whose dmSize does not say so), in that order. False when none of
// them holds a tag with a whole record head behind it.
bool LocateDevModePrivatePart(const DEVMODEW* devmode, DevModePrivatePart* part);

// The first record with the settings id in a private part that starts with a tagged record
// of non-zero length, walked by record lengths within size bytes; null when there is none or
// it is too short for the settings fields the PDEV reads.
BYTE* FindSettingsRecord(BYTE* privatePart, uint32_t size);
