/*
 * Builds audio frames in memory and records what the capture callbacks deliver. Samples from Sine
 * go through an encoder into code bytes, Packet can put a block head before them, and Frame joins
 * the packets behind a filled-in head; G711Frame runs this whole chain in one call. Head then
 * views the finished bytes as the frame struct that the code under test takes. In the other
 * direction, the two OnTalk callbacks copy frames and levels into a TalkReceived, which must be
 * passed as their user pointer and outlive the capture.
 */
#ifndef VN_TESTS_AUDIO_TEST_FRAMES_H
#define VN_TESTS_AUDIO_TEST_FRAMES_H

// Builders for audio frames and PCM used by the sound tests.

#include <spandsp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "VNFrameHead.h"

namespace audiotest {

// Sets the sine's time base as well as the default rate in the frame head. A frame built with
// another rate still holds samples made for 8000; only its head differs.
constexpr int kRate = 8000;

// A 16-bit sine at a quarter of full scale.
inline std::vector<int16_t> Sine(std::size_t count, double hz = 440.0)
{
    std::vector<int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The phase starts at zero on every call, so a shorter sine is an exact prefix of a longer
        // one with the same pitch. Tests use this to compute the expected codes.
        out[i] = int16_t(8000.0 * std::sin(2.0 * 3.14159265358979 * hz * double(i) / kRate));
    }
    return out;
}

inline std::vector<uint8_t> EncodeG711(const std::vector<int16_t>& pcm, int mode)
{
    g711_state_t* s = g711_init(nullptr, mode);
    std::vector<uint8_t> out(pcm.size());
    const int n = g711_encode(s, out.data(), pcm.data(), int(pcm.size()));
    out.resize(std::size_t(n));
    g711_free(s);
    return out;
}

inline std::vector<uint8_t> EncodeG726(const std::vector<int16_t>& pcm, int bitRate)
{
    g726_state_t* s = g726_init(nullptr, bitRate, G726_ENCODING_LINEAR, G726_PACKING_LEFT);
    // One byte per sample is more than enough, as G.726 uses at most 5 bits per sample. The result
    // is cut to the real length afterwards: 480 samples at 16 kbit/s give 120 bytes.
    std::vector<uint8_t> out(pcm.size());
    const int n = g726_encode(s, out.data(), pcm.data(), int(pcm.size()));
    out.resize(std::size_t(n));
    g726_free(s);
    return out;
}

// One packet: optional block head (256, code bytes / 2) then the code bytes.
inline std::vector<uint8_t> Packet(const std::vector<uint8_t>& codes, bool blockHead)
{
    std::vector<uint8_t> out;
    if (blockHead) {
        const uint16_t mark = VN_AUDIO_BLOCK_HEAD_MARK;
        // Counts 16-bit words and not bytes: 480 codes give 240, and the whole packet is 484 bytes
        // long. An odd byte would be rounded away.
        const uint16_t words = uint16_t(codes.size() / 2);
        out.resize(4);
        std::memcpy(out.data(), &mark, 2);
        std::memcpy(out.data() + 2, &words, 2);
    }
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

// A whole frame in memory: header, then the packets one after the other.
inline std::vector<uint8_t> Frame(int codec, const std::vector<std::vector<uint8_t>>& packets, int packLen = -1,
                                  int rate = kRate, int channels = 1, int bits = 16)
{
    std::vector<uint8_t> payload;
    for (const auto& p : packets) {
        payload.insert(payload.end(), p.begin(), p.end());
    }
    __VN_FRAME_S__ head;
    // Fields not set below stay zero and do not carry random stack bytes.
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = VN_FRAME_A;
    head.EncodeType = uint8_t(codec);
    head.FrameSize = uint32_t(payload.size());
    head.AudioHead.SampleRate = uint32_t(rate);
    head.AudioHead.Channels = uint8_t(channels);
    head.AudioHead.BitsPerSample = uint8_t(bits);
    // A negative argument takes the length of the first packet, or 0 without packets. Any other
    // value is written as given, which lets a test state a length that does not fit the payload.
    head.AudioHead.PackLen = uint16_t(packLen >= 0 ? packLen : (packets.empty() ? 0 : int(packets[0].size())));
    std::vector<uint8_t> out(sizeof head + payload.size());
    std::memcpy(out.data(), &head, sizeof head);
    if (!payload.empty()) {
        std::memcpy(out.data() + sizeof head, payload.data(), payload.size());
    }
    return out;
}

// A G.711 A-law frame of `packets` packets of `codesPerPacket` codes each.
inline std::vector<uint8_t> G711Frame(int packets, int codesPerPacket, bool blockHeads, int codec = VN_ACODEC_G711A,
                                      int rate = kRate)
{
    std::vector<std::vector<uint8_t>> list;
    for (int i = 0; i < packets; ++i) {
        // Any codec other than u-law gets A-law codes, whatever number is written into the head.
        // All packets hold the same sine.
        list.push_back(Packet(EncodeG711(Sine(std::size_t(codesPerPacket)), codec == VN_ACODEC_G711U ? G711_ULAW : G711_ALAW),
                              blockHeads));
    }
    return Frame(codec, list, -1, rate);
}

// The pointer refers to the vector's own bytes, so it is valid only while the vector lives and is
// not resized.
inline const __VN_FRAME_S__* Head(const std::vector<uint8_t>& frame)
{
    return reinterpret_cast<const __VN_FRAME_S__*>(frame.data());
}

// The bytes of 16-bit PCM samples.
inline std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

// What the talk and level callbacks received, from the sound input's thread.
struct TalkReceived {
    // Mutable so that the const counters can lock it while a callback is adding entries.
    mutable std::mutex mutex;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::pair<int, int>> levels;

    std::size_t Frames() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
    std::size_t Levels() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return levels.size();
    }
};

inline int OnTalkFrame(int size, const char* frame, void* user)
{
    auto* r = static_cast<TalkReceived*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    // Copies the bytes, so the test can examine the frame after the callback has returned.
    r->frames.emplace_back(reinterpret_cast<const uint8_t*>(frame), reinterpret_cast<const uint8_t*>(frame) + size);
    return 0;
}

inline void OnTalkLevel(int level, int reserved, void* user)
{
    auto* r = static_cast<TalkReceived*>(user);
    std::lock_guard<std::mutex> lock(r->mutex);
    r->levels.emplace_back(level, reserved);
}

} // namespace audiotest

#endif
