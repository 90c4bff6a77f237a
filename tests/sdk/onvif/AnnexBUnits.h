#ifndef VN_ONVIF_ANNEXB_UNITS_H
#define VN_ONVIF_ANNEXB_UNITS_H

// Annex-B access units as lists of NAL units, so that tests compare what was coded, not
// which start code length or trailing zero bytes an encoder chose.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace onviftest {

using Bytes = std::vector<uint8_t>;

// The NAL units of an Annex-B access unit, without start codes and trailing zeros.
inline std::vector<Bytes> Units(const uint8_t* data, std::size_t size)
{
    std::vector<Bytes> units;
    std::size_t start = std::string::npos;
    auto close = [&](std::size_t end) {
        while (end > start && data[end - 1] == 0) {
            --end;
        }
        units.emplace_back(data + start, data + end);
    };
    std::size_t i = 0;
    while (i + 3 <= size) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            if (start != std::string::npos) {
                close(i);
            }
            i += 3;
            start = i;
            continue;
        }
        ++i;
    }
    if (start != std::string::npos) {
        close(size);
    }
    return units;
}

inline std::vector<Bytes> Units(const Bytes& bytes) { return Units(bytes.data(), bytes.size()); }

// The units led by four-byte start codes.
inline Bytes AnnexB(const std::vector<Bytes>& units)
{
    Bytes out;
    for (const Bytes& u : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

} // namespace onviftest

#endif
