#include "PerimeterZone.h"

// The zone page is the line page under another command; nothing of its own to build.
static_assert(PerimeterZone::kRecordBytes == PerimeterLine::kRecordBytes, "one record for line and zone");
