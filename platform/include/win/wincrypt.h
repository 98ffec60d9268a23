// Algorithm identifiers of the CryptoAPI that callers use to name a digest.
#pragma once

#include "win/types.h"

typedef UINT ALG_ID;

#define CALG_SHA_256 0x0000800c
#define CALG_SHA_384 0x0000800d
#define CALG_SHA_512 0x0000800e
