#pragma once
// Everything of the DOS layer in one include.
#include "zorpel/dos/devices.h"
#include "zorpel/dos/drives.h"
#include "zorpel/dos/exec.h"
#include "zorpel/dos/files.h"
#include "zorpel/dos/listing.h"
#include "zorpel/dos/names.h"
#include "zorpel/dos/result.h"
#include "zorpel/dos/state.h"
