#pragma once
// The Win32-style calls of this layer, in one include for the engine.

#include "platform/win32/Clock.h"
#include "platform/win32/DeviceContext.h"
#include "platform/win32/HandleTable.h"
#include "platform/win32/Regions.h"
#include "platform/win32/Rounding.h"
#include "platform/win32/SystemMetrics.h"
#include "platform/win32/Win32Types.h"
#include "platform/win32/WindowShape.h"
