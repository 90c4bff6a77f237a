#ifndef VN_TESTS_SDKWRAPPER_FACE_REPORT_BYTES_H
#define VN_TESTS_SDKWRAPPER_FACE_REPORT_BYTES_H

// Snapshot reports for the decoder's tests, written field by field at the byte offsets of
// the device's layout, so that a record can carry any header length, size or date.

#include <cstdint>
#include <cstring>
#include <vector>

namespace facereport {

struct Record {
    uint32_t headerBytes = 72;
    uint32_t channel = 1;
    uint32_t snapId = 7;
    uint8_t type = 0;
    uint8_t score = 80;
    uint16_t year = 26;  // from 2000
    uint8_t month = 12, day = 15, hour = 1, minute = 2, second = 3;
    int32_t sizes[4] = {0, 0, 0, 0};  // -1 and less: the size written, no bytes
    std::vector<uint8_t> payloads[4];
};

inline void Put(std::vector<uint8_t>& out, std::size_t at, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) out[at + std::size_t(i)] = uint8_t(v >> (8 * i));
}

// The payloads' sizes follow their bytes unless a record sets a size of its own.
inline Record WithPayloads(Record r, std::vector<uint8_t> p1, std::vector<uint8_t> p2 = {},
                           std::vector<uint8_t> p3 = {}, std::vector<uint8_t> p4 = {})
{
    r.payloads[0] = std::move(p1);
    r.payloads[1] = std::move(p2);
    r.payloads[2] = std::move(p3);
    r.payloads[3] = std::move(p4);
    for (int k = 0; k < 4; ++k) r.sizes[k] = int32_t(r.payloads[k].size());
    return r;
}

inline std::vector<uint8_t> Chunk(const Record& r, int payloadCount)
{
    std::vector<uint8_t> out(r.headerBytes, 0);
    Put(out, 0, r.headerBytes, 4);
    if (r.headerBytes >= 57) {
        Put(out, 4, r.channel, 4);
        Put(out, 8, uint32_t(r.sizes[0]), 4);
        Put(out, 12, uint32_t(r.sizes[1]), 4);
        Put(out, 16, r.snapId, 4);
        for (int at : {36, 44}) {
            Put(out, std::size_t(at), r.year, 2);
            out[std::size_t(at) + 2] = r.month;
            out[std::size_t(at) + 3] = r.day;
            out[std::size_t(at) + 4] = r.hour;
            out[std::size_t(at) + 5] = r.minute;
            out[std::size_t(at) + 6] = r.second;
        }
        out[54] = r.type;
        out[56] = r.score;
    } else if (r.headerBytes >= 12) {
        Put(out, 8, uint32_t(r.sizes[0]), 4);
    }
    if (r.headerBytes >= 68) Put(out, 64, uint32_t(r.sizes[2]), 4);
    if (r.headerBytes >= 72) Put(out, 68, uint32_t(r.sizes[3]), 4);
    // A size of zero or less takes no room, whatever bytes the record holds.
    for (int k = 0; k < payloadCount; ++k)
        if (r.sizes[k] > 0) out.insert(out.end(), r.payloads[k].begin(), r.payloads[k].end());
    return out;
}

// A report header of 12 bytes and the records; `count` defaults to the records given.
inline std::vector<uint8_t> Report(uint16_t version, const std::vector<Record>& records, bool shared = false,
                                   int64_t count = -1, uint32_t headerBytes = 12)
{
    const int payloads = version >= 4 ? 4 : version == 3 ? 3 : 2;
    std::vector<uint8_t> out(headerBytes < 12 ? 12 : headerBytes, 0);
    Put(out, 0, headerBytes, 4);
    Put(out, 4, uint32_t(count >= 0 ? count : int64_t(records.size())), 4);
    Put(out, 8, version, 2);
    out[10] = shared ? 1 : 0;
    for (const Record& r : records) {
        const auto c = Chunk(r, payloads);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

inline std::vector<uint8_t> Bytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

}  // namespace facereport

#endif
