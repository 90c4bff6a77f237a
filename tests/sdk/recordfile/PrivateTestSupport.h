#ifndef VN_PRIVATE_TEST_SUPPORT_H
#define VN_PRIVATE_TEST_SUPPORT_H

// Frames and files for the record-file tests: frames built around a numbered pattern, a
// fresh folder per test, and raw access to a written file's bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "ScratchDir.h"
#include "VNFrameHead.h"

namespace vn::rftest {

using Bytes = std::vector<uint8_t>;

inline Bytes MakeFrame(uint8_t type, uint32_t frameNo, uint64_t timeUs, std::size_t payload,
                       uint16_t refDistance = 0, unsigned channel = 0)
{
    Bytes bytes(VN_FRAME_HEAD_SIZE + payload);
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = type;
    head.EncodeType = type == VN_FRAME_A ? VN_ACODEC_G711A : VN_VCODEC_H264;
    head.Channel = channel & 0x7F;
    head.FrameNo = frameNo;
    head.FrameSize = uint32_t(payload);
    head.TimeStamp = timeUs;
    head.Pts = timeUs;
    if (type == VN_FRAME_A) {
        head.AudioHead.SampleRate = 8000;
        head.AudioHead.Channels = 1;
        head.AudioHead.BitsPerSample = 16;
        head.AudioHead.PackLen = uint16_t(payload);
    } else {
        head.VideoHead.Width = 320;
        head.VideoHead.Height = 240;
        head.VideoHead.FrameRate = 25;
        head.VideoHead.RefDistance = refDistance & 0x7FF;
    }
    std::memcpy(bytes.data(), &head, sizeof head);
    for (std::size_t i = 0; i < payload; ++i) {
        bytes[VN_FRAME_HEAD_SIZE + i] = uint8_t(frameNo * 31 + i);
    }
    return bytes;
}

// The frame as the reader delivers it: padded with zeros to a multiple of 8.
inline Bytes Padded(Bytes frame)
{
    frame.resize((frame.size() + 7) & ~std::size_t(7), 0);
    return frame;
}

inline const __VN_FRAME_S__* Head(const Bytes& frame)
{
    return reinterpret_cast<const __VN_FRAME_S__*>(frame.data());
}

using vntest::ReadAll;
using vntest::WriteAll;

template <typename T>
T At(const Bytes& bytes, std::size_t offset)
{
    T value{};
    if (offset + sizeof value <= bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    }
    return value;
}

template <typename T>
void Put(Bytes& bytes, std::size_t offset, T value)
{
    ASSERT_LE(offset + sizeof value, bytes.size());
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// A fresh folder for each test, removed with its files afterwards.
class TempFolder : public vntest::ScratchDir {
public:
    TempFolder() : vntest::ScratchDir("vn-recordfile") {}
    std::string File(const std::string& name) const { return file(name); }
};

} // namespace vn::rftest

#endif
