#pragma once

// The recordings the record-file benchmarks write: frames sized like 1080p H.264 at 25 fps,
// a key frame (with its parameter sets) then 24 others per group of 25, stamped 40 ms apart.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CBaseRecordFile.h"

namespace recordbench {

constexpr uint64_t kT0 = 1700000000000000ULL;

// Sequence and picture parameter sets of a 1080p High-profile stream, in Annex B.
constexpr uint8_t kParameterSets[] = {0, 0, 0, 1, 0x67, 0x64, 0x00, 0x28, 0xAC, 0xD9, 0x40, 0x78,
                                      0, 0, 0, 1, 0x68, 0xEB, 0xE3, 0xCB, 0x22, 0xC0};

// The folder the benchmarks write to: $TMPDIR, else /tmp.
inline std::string Folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
}

// Bytes a write benchmark writes: 512 MiB, or VN_BENCH_RECORD_MIB MiB.
inline uint64_t TotalBytes()
{
    const char* mib = std::getenv("VN_BENCH_RECORD_MIB");
    const long value = mib != nullptr ? std::atol(mib) : 0;
    return uint64_t(value > 0 ? value : 512) << 20;
}

// A frame with an Annex B payload: key frames lead with the parameter sets, then one slice.
// The slice bytes step by 7, so they never form a start code.
inline std::vector<uint8_t> MakeFrame(bool key, uint32_t payload, int salt)
{
    std::vector<uint8_t> frame(40 + payload);
    std::size_t at = 40;
    if (key) {
        std::memcpy(frame.data() + at, kParameterSets, sizeof kParameterSets);
        at += sizeof kParameterSets;
    }
    const uint8_t lead[5] = {0, 0, 0, 1, uint8_t(key ? 0x65 : 0x41)};
    std::memcpy(frame.data() + at, lead, sizeof lead);
    for (std::size_t b = at + 5; b < frame.size(); ++b) {
        frame[b] = uint8_t(b * 7 + salt) | 0x10;
    }
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    std::memcpy(head.Magic, VN_FRAME_MAGIC, 4);
    head.FrameType = key ? VN_FRAME_I : VN_FRAME_P;
    head.EncodeType = VN_VCODEC_H264;
    head.FrameSize = payload;
    head.VideoHead.Width = 1920;
    head.VideoHead.Height = 1080;
    head.VideoHead.FrameRate = 25;
    std::memcpy(frame.data(), &head, sizeof head);
    return frame;
}

struct Recording {
    std::vector<std::vector<uint8_t>> frames;  // one group of 25: I then 24 P
    uint64_t groups = 0;
};

// Groups of key frames of keyBytes and others of about otherBytes: `groups` of them, or (with
// 0) as many as reach totalBytes.
inline Recording MakeRecording(uint32_t keyBytes, uint32_t otherBytes, uint64_t totalBytes, uint64_t groups)
{
    Recording r;
    uint64_t groupBytes = 0;
    for (int i = 0; i < 25; ++i) {
        r.frames.push_back(MakeFrame(i == 0, i == 0 ? keyBytes : otherBytes + uint32_t(i) * 13, i));
        groupBytes += r.frames.back().size();
    }
    r.groups = groups != 0 ? groups : (totalBytes + groupBytes - 1) / groupBytes;
    return r;
}

// Numbers a frame and stamps it 40 ms after the one before: frame `no` at t0 + no x 40 ms.
inline void Stamp(std::vector<uint8_t>& frame, uint32_t no, uint64_t t0 = kT0)
{
    __VN_FRAME_S__* head = reinterpret_cast<__VN_FRAME_S__*>(frame.data());
    head->FrameNo = no;
    head->TimeStamp = t0 + uint64_t(no) * 40000;
    head->Pts = head->TimeStamp;
}

// Writes the recording through a record-file writer, frames numbered from 1 and stamped from
// `t0` as Stamp does; false on any refusal.
template <class Writer>
bool WriteRecording(const std::string& path, Recording& recording, uint64_t t0 = kT0)
{
    Writer writer;
    if (writer.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
        return false;
    }
    uint32_t no = 1;
    bool failed = false;
    for (uint64_t g = 0; g < recording.groups && !failed; ++g) {
        for (auto& frame : recording.frames) {
            Stamp(frame, no++, t0);
            int size = int(frame.size());
            failed = failed || writer.WriteFrame(frame.data(), size) == -1;
        }
    }
    return writer.Close() == 0 && !failed;
}

}  // namespace recordbench
