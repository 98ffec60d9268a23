// The main feature set: the administrator's locks on the job's settings.
#include "MainFeatureSet.h"
