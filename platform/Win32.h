#pragma once
// The Win32-style calls of this layer, in one include for the engine.

#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/HandleTable.h"
#include "platform/PrivateProfile.h"
#include "platform/Regions.h"
#include "platform/Rounding.h"
#include "platform/SystemMetrics.h"
#include "platform/Win32Types.h"
#include "platform/WindowShape.h"
