#pragma once

// The records, enumerations and rules every layer passes around.
#include "models/enums.h"
#include "models/errors.h"
#include "models/label_spec.h"
#include "models/records.h"
