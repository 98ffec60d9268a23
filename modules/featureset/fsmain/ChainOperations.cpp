// The main feature set: the chain operations.
#include "MainFeatureSet.h"
