#ifndef VN_MP4_TEST_SUPPORT_H
#define VN_MP4_TEST_SUPPORT_H

// Shared helpers of the MP4 tests: a scratch folder, file bytes, a box finder over a written
// file, and ffprobe/ffmpeg runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "MediaTools.h"
#include "FileBytes.h"
#include "ScratchDir.h"
#include "TestMedia.h"
#include "VNFrameHead.h"

namespace mp4test {

// A scratch folder named after the MP4 tests.
class ScratchDir : public vntest::ScratchDir {
public:
    ScratchDir() : vntest::ScratchDir("vn-mp4") {}
};

using vntest::ReadAll;
using vntest::WriteAll;

inline bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

inline uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Offset of the box at `path` ("moov/trak/mdia/...", the first of each name), searching the
// top level from `from`; -1 when absent. Container payloads begin right after 8-byte headers.
inline long FindBox(const std::vector<uint8_t>& b, const std::string& path, std::size_t from = 0, std::size_t end = 0)
{
    if (end == 0) {
        end = b.size();
    }
    const std::size_t slash = path.find('/');
    const std::string name = path.substr(0, slash);
    std::size_t at = from;
    while (at + 8 <= end) {
        uint64_t size = Be32(&b[at]);
        if (size == 1 && at + 16 <= end) {
            size = uint64_t(Be32(&b[at + 8])) << 32 | Be32(&b[at + 12]);
        }
        if (size < 8 || at + size > end) {
            return -1;
        }
        if (std::memcmp(&b[at + 4], name.data(), 4) == 0) {
            if (slash == std::string::npos) {
                return long(at);
            }
            std::size_t inner = at + 8;
            if (name == "stsd") {
                inner = at + 16;
            }
            return FindBox(b, path.substr(slash + 1), inner, std::size_t(at + size));
        }
        at += std::size_t(size);
    }
    return -1;
}

using vn::testmedia::CommandResult;
using vn::testmedia::RunCommand;

// ffprobe's description of the first stream of a kind ("v" or "a").
inline std::map<std::string, std::string> Probe(const std::string& path, const char* kind)
{
    return vn::testmedia::ProbeStream(path, kind);
}

} // namespace mp4test

#endif
