#pragma once

#include "win/types.h"
#include "win/error.h"
