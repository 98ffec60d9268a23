// The print spooler API of the platform layer.
#pragma once

#include "windows.h"
#include "win/spooler.h"
#include "win/printui.h"
