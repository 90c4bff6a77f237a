#include "PerimeterZone.h"

// The zone page is the line page under another command.
static_assert(PerimeterZone::kRecordBytes == PerimeterLine::kRecordBytes, "one record for line and zone");

PerimeterZone::PerimeterZone() : PerimeterLine(uint32_t(kMessage)) {}
