#ifndef VN_ONVIF_UTC_OFFSET_H
#define VN_ONVIF_UTC_OFFSET_H

#include <string>

// This computer's offset from UTC and the texts the SDK makes of it.
class UtcOffset {
public:
    // Local time minus UTC now, in seconds, from the C library's calendar conversions.
    static long LocalMinusUtcSeconds();

    // "+hh:mm" east of UTC, "-hh:mm" west; the sign follows the whole offset, so half-hour
    // zones next to UTC keep theirs. Empty at UTC.
    static std::string OffsetText(long offsetSeconds);

    // The zone text sent with a manual time write: the name's first three characters and
    // the offset with the POSIX sign (east of UTC negative). At UTC the offset is written
    // as "+00:00", so the camera always gets a valid zone.
    static std::string PosixZoneText(const std::string& name, long offsetSeconds);
};

#endif
