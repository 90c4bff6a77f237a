// Fuzz entry of a capture's answer on its temporary socket: the input is what the device
// sends (an answer message, then raw picture bytes). The first byte's bit 0 makes the
// head's MsgSize agree with a 20-byte body, so that the picture size word is reached; the
// size word is then taken from the input as it stands, short pictures included.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "CaptureAnswer.h"
#include "MsgBuf.h"
#include "VNSyncSocketWrapper.h"

namespace {

constexpr std::size_t kMaxInput = 65536;  // stays within the socket pair's buffer

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput) return 0;
    std::vector<uint8_t> wire(data + 1, data + size);
    if ((data[0] & 1) && wire.size() >= 16) {
        vnnet::MsgHeadWrap head;
        std::memcpy(&head, wire.data(), 16);
        head.Mode = 0;
        head.MsgSize = wire.size() >= 36 ? 20 : uint32_t(wire.size() - 16);
        std::memcpy(wire.data(), &head, 16);
    }
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    if (!wire.empty() && write(fds[1], wire.data(), wire.size()) < 0) {
        close(fds[0]);
        close(fds[1]);
        return 0;
    }
    shutdown(fds[1], SHUT_WR);
    vnnet::VNSyncSocketWrapper socket;
    socket.Attach(fds[0], true);
    auto answer = std::make_unique<vnnet::MsgBuf>();
    std::vector<uint8_t> picture;
    if (socket.RecvMsg(*answer)) {
        vnnet::CCaptureAnswer::ReadPicture(*answer, socket, picture);
    }
    socket.Close();
    close(fds[1]);
    return 0;
}
