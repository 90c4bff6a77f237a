#ifndef VN_MP4_NAL_FRAMING_H
#define VN_MP4_NAL_FRAMING_H

// Annex B access units (units led by 00 00 00 01) and the length-prefixed form MP4 stores.
// Only the 4-byte start code separates units; a 3-byte start code stays inside the unit before
// it, so a payload that begins with a 4-byte start code keeps its length exactly.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class mp4file;

// Offset and length of each unit (start codes excluded). Bytes before the first start code
// belong to no unit.
std::vector<std::pair<std::size_t, std::size_t>> Mp4SplitUnits(const uint8_t* data, std::size_t length);

// Writes the access unit with a big-endian u32 length in place of each start code. Returns
// the bytes the file accepted (the sample's stored size); it stops at the first refusal.
int64_t ff_avc_parse_nal_units(const uint8_t* data, std::size_t length, mp4file& file);
// The same over units found before (Mp4SplitUnits of `data`).
int64_t Mp4WriteUnits(const uint8_t* data, const std::vector<std::pair<std::size_t, std::size_t>>& units, mp4file& file);

// Turns a length-prefixed sample back into Annex B form in place. False when the unit
// lengths do not add up to the sample's size (nothing beyond `length` is touched).
bool ff_avc_unparse_nal_units(uint8_t* buffer, std::size_t length);

#endif
