#ifndef VN_AVI_TEST_SUPPORT_H
#define VN_AVI_TEST_SUPPORT_H

// Shared pieces of the AVI tests: synthetic frames, files written through the record file,
// byte access to a written file, and ffprobe/ffmpeg runs.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TestMedia.h"

namespace avitest {

using vn::testmedia::Frame;

// A fresh empty folder for one test.
std::string TempDir(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
uint32_t U32(const std::vector<uint8_t>& b, size_t at);
uint64_t U64(const std::vector<uint8_t>& b, size_t at);
std::string Tag(const std::vector<uint8_t>& b, size_t at);

// A video frame with a payload of `size` bytes led by a start code; 'V' frames refer back
// `refDistance` frame numbers.
Frame Video(char type, uint32_t frameNo, uint64_t timeUs, size_t size = 200, int encodeType = 2, int refDistance = 0,
            uint8_t frameRate = 25);
// An audio frame of `blocks` blocks of `packLen` bytes, with or without block heads.
Frame Audio(uint64_t timeUs, int blocks, uint16_t packLen, bool blockHeads, int encodeType = 1);

// Writes the frames through a CVNAVIRecordFile; the WriteFrame results in order.
std::vector<int> WriteAvi(const std::string& path, const std::vector<Frame>& frames, bool close = true);

// Reads every frame back through a CVNAVIRecordFile.
std::vector<std::vector<uint8_t>> ReadAvi(const std::string& path);

// A small file exercising every chunk kind, for fuzz seeds.
std::vector<uint8_t> SeedFile();

// `ffprobe -show_entries stream=...` of one stream ("v:0", "a:0") as key/value pairs.
std::map<std::string, std::string> Probe(const std::string& path, const std::string& stream);
// Everything ffmpeg prints at level "error" while decoding the whole file.
std::string DecodeErrors(const std::string& path);

} // namespace avitest

#endif
