// The Windows API of the platform layer, by area. System code includes this header as it
// would on Windows; only the platform library knows that it runs on Linux.
#pragma once

#include "win/types.h"
#include "win/error.h"
#include "win/strings.h"
#include "win/system.h"
#include "win/registry.h"
#include "win/files.h"
#include "win/sync.h"
#include "win/mailslot.h"
#include "win/namedpipe.h"
#include "win/library.h"
#include "win/version.h"
#include "win/gdi.h"
#include "win/resources.h"
#include "win/process.h"
