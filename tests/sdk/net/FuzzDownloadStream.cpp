// Arbitrary device streams after an accepted download request: the input is cut into
// packets (a 12-byte head, then the payload it announces as far as the input reaches) that
// go to a download by file into a private and an AVI target split at 1 MiB, to an older
// record download into MP4 and to a picture download. Small packet counts and frame sizes
// that fit their packets let many inputs reach the writers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "DevConnection.h"
#include "DevDownloadRecord.h"
#include "DownloadRecord.h"
#include "PackBuf.h"

namespace {

struct Folder {
    Folder() : path("/tmp/vn-fuzz-download-" + std::to_string(getpid()))
    {
        std::system(("mkdir -p '" + path + "'").c_str());
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

std::vector<vnnet::PackBuf> Packets(const uint8_t* data, std::size_t size)
{
    std::vector<vnnet::PackBuf> packets;
    std::size_t at = 0;
    while (at + vnnet::kPackHeadBytes <= size && packets.size() < 256) {
        vnnet::PackBuf pack;
        std::memcpy(&pack.Head, data + at, vnnet::kPackHeadBytes);
        at += vnnet::kPackHeadBytes;
        pack.Head.Ext &= 0x03;  // no extension: the payload follows the head
        pack.Head.PackType = uint8_t(pack.Head.PackType % 5);
        pack.Head.PackNum = uint16_t(1 + pack.Head.PackNum % 3);
        pack.Head.PackNo = uint16_t(pack.Head.PackNo % pack.Head.PackNum);
        const std::size_t available = size - at;
        if (pack.Head.PackSize > available) pack.Head.PackSize = uint16_t(available);
        if (pack.Head.PackSize > vnnet::kMaxPackPayloadBytes) pack.Head.PackSize = uint16_t(vnnet::kMaxPackPayloadBytes);
        std::memcpy(pack.Data, data + at, pack.Head.PackSize);
        at += pack.Head.PackSize;
        if (pack.Head.PackNo == 0 && pack.Head.PackSize >= 40) {
            uint32_t frameSize;
            std::memcpy(&frameSize, pack.Data + 12, 4);
            frameSize %= uint32_t(pack.Head.PackSize) - 40 + 2;  // mostly whole, sometimes one byte short
            std::memcpy(pack.Data + 12, &frameSize, 4);
        }
        packets.push_back(pack);
    }
    return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    static vnnet::DevConnection connection;
    const std::vector<vnnet::PackBuf> packets = Packets(data, size);

    RecordDetailRsp entries[2] = {};
    for (auto& e : entries) {
        e.StructSize = sizeof e;
        e.size = 4096;
    }
    std::vector<char> paths(2 * 512, 0);
    std::snprintf(paths.data(), 512, "%s/a.rf", folder.path.c_str());
    std::snprintf(paths.data() + 512, 512, "%s/b.avi", folder.path.c_str());
    VNNetDownloadByFileParam byFile{};
    byFile.listKind = 1;
    byFile.list = entries;
    byFile.paths = paths.data();
    byFile.count = 2;
    byFile.splitMiB = 1;
    auto download = vnnet::DownloadRecord::ByFile(connection, byFile);
    for (const auto& p : packets) {
        if (!download->TakePacket(p)) break;
    }

    for (const bool pictures : {false, true}) {
        vnnet::DevDownloadRecord::Params params;
        params.form.list = entries;
        params.form.count = 2;
        params.pictures = pictures;
        params.targets.resize(2);
        std::snprintf(params.targets[0].path, sizeof params.targets[0].path, "%s/c.mp4", folder.path.c_str());
        std::snprintf(params.targets[1].path, sizeof params.targets[1].path, "%s/d.jpg", folder.path.c_str());
        auto legacy = vnnet::DevDownloadRecord::Create(connection, std::move(params));
        for (const auto& p : packets) {
            if (!legacy->TakePacket(p)) break;
        }
    }
    return 0;
}
