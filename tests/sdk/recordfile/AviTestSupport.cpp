/*
 * Builds synthetic video and audio frames, writes them to AVI files through CVNAVIRecordFile and
 * reads them back as frames or raw bytes. Payload bytes follow from the arguments alone, so a test
 * can compare what it reads with what it wrote. SeedFile runs the whole path once: temporary
 * folder, frames, closed file, bytes in memory. Probe and DecodeErrors pass straight through to
 * the shared media helpers.
 */
#include "AviTestSupport.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

#include "MediaTools.h"

#include "CVNAVIRecordFile.h"

namespace avitest {

// The process id keeps test processes running side by side apart. Within one process, a second
// call with the same name deletes what the first folder held.
std::string TempDir(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path()
        / ("vn-avi-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Yields 0 when fewer than four bytes remain at the offset, so a stored zero and a short file look
// alike. Bytes are taken in host order.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    if (at + 4 <= b.size()) {
        std::memcpy(&v, b.data() + at, 4);
    }
    return v;
}

uint64_t U64(const std::vector<uint8_t>& b, size_t at)
{
    uint64_t v = 0;
    if (at + 8 <= b.size()) {
        std::memcpy(&v, b.data() + at, 8);
    }
    return v;
}

std::string Tag(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? std::string(reinterpret_cast<const char*>(b.data() + at), 4) : std::string();
}

Frame Video(char type, uint32_t frameNo, uint64_t timeUs, size_t size, int encodeType, int refDistance,
            uint8_t frameRate)
{
    std::vector<uint8_t> payload(size);
    for (size_t i = 0; i < size; ++i) {
        // Wraps modulo 256 and varies with the frame number: byte 5 of frame 2 is 2 * 7 + 5 = 19.
        payload[i] = uint8_t(frameNo * 7 + i);
    }
    // Payloads under four bytes have no room for the start code and keep the plain pattern.
    if (size >= 4) {
        payload[0] = payload[1] = payload[2] = 0;
        payload[3] = 1;
    }
    Frame f = vn::testmedia::MakeVideoFrame(uint8_t(type), encodeType, frameNo, timeUs, 320, 240, payload.data(),
                                            payload.size());
    f.head()->VideoHead.RefDistance = uint16_t(refDistance);
    f.head()->VideoHead.FrameRate = frameRate;
    return f;
}

Frame Audio(uint64_t timeUs, int blocks, uint16_t packLen, bool blockHeads, int encodeType)
{
    std::vector<uint8_t> payload(size_t(blocks) * packLen);
    for (size_t i = 0; i < payload.size(); ++i) {
        payload[i] = uint8_t(0x55 + i * 3);
    }
    if (blockHeads) {
        for (int b = 0; b < blocks; ++b) {
            uint8_t* p = payload.data() + size_t(b) * packLen;
            const uint16_t mark = 256;
            // Counts the 16-bit words after the 4-byte block head: a packLen of 24 gives 10. With
            // block heads, packLen must be at least 4.
            const uint16_t words = uint16_t((packLen - 4) / 2);
            std::memcpy(p, &mark, 2);
            std::memcpy(p + 2, &words, 2);
        }
    } else if (!payload.empty()) {
        payload[0] = 0x12; // never a block head by accident
    }
    return vn::testmedia::MakeAudioFrame(encodeType, 1, timeUs, payload.data(), payload.size(), packLen);
}

std::vector<int> WriteAvi(const std::string& path, const std::vector<Frame>& frames, bool close)
{
    std::vector<int> results;
    CVNAVIRecordFile file;
    if (file.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
        throw std::runtime_error("cannot open " + path);
    }
    for (const Frame& f : frames) {
        std::vector<uint8_t> copy = f.bytes();
        int size = int(copy.size());
        // A failed write does not stop the loop, so results[i] always belongs to frames[i].
        results.push_back(file.WriteFrame(copy.data(), size));
    }
    if (close && file.Close() != 0) {
        throw std::runtime_error("close failed for " + path);
    }
    return results;
}

std::vector<std::vector<uint8_t>> ReadAvi(const std::string& path)
{
    std::vector<std::vector<uint8_t>> out;
    CVNAVIRecordFile file;
    // A failed open returns an empty list, just like a file without frames.
    if (file.Open(path.c_str(), true, nullptr, false, nullptr) != 0) {
        return out;
    }
    std::vector<uint8_t> buf(4 << 20);
    for (;;) {
        // Reset on each pass, because ReadFrame replaces the capacity with the length of the frame
        // it delivered.
        int size = int(buf.size());
        if (file.ReadFrame(buf.data(), size) != 0) {
            break;
        }
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

std::vector<uint8_t> SeedFile()
{
    const std::string dir = TempDir("seed");
    const std::string path = dir + "/seed.avi";
    const uint64_t t0 = vn::testmedia::kDefaultFirstTimeUs;
    // Video frames are 40000 us apart, matching 25 per second. Both 'V' frames refer back two
    // numbers, 3 to 1 and 7 to 5, and the second audio frame is older than the video frame before
    // it.
    WriteAvi(path, {Video('I', 1, t0, 60), Audio(t0, 2, 24, true), Video('P', 2, t0 + 40000, 31),
                    Video('V', 3, t0 + 80000, 20, 2, 2), Audio(t0 + 40000, 1, 20, false), Video('P', 4, t0 + 120000, 9),
                    Video('I', 5, t0 + 160000, 12), Video('P', 6, t0 + 200000, 7),
                    Video('V', 7, t0 + 240000, 8, 2, 2)});
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::filesystem::remove_all(dir);
    return bytes;
}

std::map<std::string, std::string> Probe(const std::string& path, const std::string& stream)
{
    return vn::testmedia::ProbeStream(path, stream);
}

std::string DecodeErrors(const std::string& path)
{
    return vn::testmedia::DecodeErrors(path);
}

} // namespace avitest
