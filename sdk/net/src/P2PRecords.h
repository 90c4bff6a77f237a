#ifndef VNNET_P2P_RECORDS_H
#define VNNET_P2P_RECORDS_H

// Records of the local protocol between the SDK and the P2P companion daemon: the tunnel
// request a device connection fills, the tunnel entry that travels in messages 102 and
// 103, the 12-byte local message head, and the record a tunnel callback receives.
// Packed little-endian.

#include <cstddef>
#include <cstdint>

namespace vnnet {

constexpr uint32_t kP2PDeviceIdBytes = 64;
constexpr uint16_t kP2PKindKeepAlive = 100;
constexpr uint16_t kP2PKindQuit = 101;
constexpr uint16_t kP2PKindTunnel = 102;
constexpr uint16_t kP2PKindTunnelClosed = 103;
constexpr uint32_t kP2PFlagNew = 1;
constexpr uint32_t kP2PFlagSent = 2;
constexpr uint32_t kP2PFlagAnswered = 4;
constexpr uint32_t kP2PFlagWithdrawn = 8;

#pragma pack(push, 1)

struct _P2P_INFO_ {
    uint64_t user;    // the connection that asked
    uint8_t netType;  // 0 P2P, 1 relay, 2 LAN
    uint8_t zero[23];
};

// Receives the tunnel's local port (0: no tunnel) and the answer's details.
using P2PTunnelCallback = void (*)(uint16_t port, _P2P_INFO_* info);

struct P2PTunnelRequest {
    char deviceId[kP2PDeviceIdBytes];
    uint16_t port;
    uint8_t connectionType;
    uint8_t zero0[5];
    uint64_t user;
    uint64_t callback;
    uint8_t zero1[16];
};

struct P2PTunnelEntry {
    P2PTunnelRequest request;
    uint16_t tunnelPort;
    uint8_t netType;
    uint8_t zero0[5];
    int64_t number;
    uint8_t further[16];
    uint32_t flags;
    uint8_t zero1[4];
};

struct P2PLocalHead {
    uint16_t zero0;
    uint16_t kind;
    uint32_t length;
    uint32_t zero1;
};

#pragma pack(pop)

static_assert(sizeof(_P2P_INFO_) == 32, "tunnel callback record is 32 bytes");
static_assert(offsetof(_P2P_INFO_, netType) == 8, "net type at 8");
static_assert(sizeof(P2PTunnelRequest) == 104, "tunnel request is 104 bytes");
static_assert(offsetof(P2PTunnelRequest, port) == 64, "port at 64");
static_assert(offsetof(P2PTunnelRequest, connectionType) == 66, "connection type at 66");
static_assert(offsetof(P2PTunnelRequest, user) == 72, "user pointer at 72");
static_assert(offsetof(P2PTunnelRequest, callback) == 80, "callback at 80");
static_assert(sizeof(P2PTunnelEntry) == 144, "tunnel entry is 144 bytes");
static_assert(offsetof(P2PTunnelEntry, tunnelPort) == 104, "tunnel port at 104");
static_assert(offsetof(P2PTunnelEntry, netType) == 106, "net type at 106");
static_assert(offsetof(P2PTunnelEntry, number) == 112, "request number at 112");
static_assert(offsetof(P2PTunnelEntry, further) == 120, "further data at 120");
static_assert(offsetof(P2PTunnelEntry, flags) == 136, "state flags at 136");
static_assert(sizeof(P2PLocalHead) == 12, "local message head is 12 bytes");
static_assert(offsetof(P2PLocalHead, kind) == 2, "kind at 2");
static_assert(offsetof(P2PLocalHead, length) == 4, "body length at 4");

}  // namespace vnnet

#endif
