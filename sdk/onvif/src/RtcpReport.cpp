/*
 * Reads the sender's RTCP compound packets and builds the receiver report that answers them. The
 * SSRC and middle NTP bits taken from a sender report are the kind of values a later report
 * carries back as sourceSsrc and lastSr.
 */
#include "RtcpReport.h"

namespace vnonvif {

namespace {

constexpr uint8_t kSenderReport = 200;
constexpr uint8_t kReceiverReport = 201;
constexpr uint8_t kBye = 203;
constexpr std::size_t kHeaderBytes = 4;
constexpr std::size_t kSenderInfoBytes = 4 + 20; // SSRC + sender info

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

} // namespace

// The result is not cleared first: flags add up over calls, and a later sender report replaces the
// values of an earlier one.
bool RtcpReport::Read(const uint8_t* data, std::size_t size, Received& out)
{
    std::size_t offset = 0;
    bool any = false;
    while (data != nullptr && offset + kHeaderBytes <= size) {
        const uint8_t* p = data + offset;
        if ((p[0] >> 6) != 2) {
            break;
        }
        // The length field counts 32-bit words minus one, so 6 means 28 bytes, the shortest sender
        // report accepted below. The result is at least 4, so the walk always advances.
        const std::size_t length = (((std::size_t(p[2]) << 8) | p[3]) + 1) * 4;
        if (offset + length > size) {
            break;
        }
        if (p[1] == kSenderReport && length >= kHeaderBytes + kSenderInfoBytes) {
            out.senderReport = true;
            out.senderSsrc = Be32(p + 4);
            // NTP seconds at 8, fraction at 12: the middle 32 bits span both.
            out.ntpMiddle = (Be32(p + 8) << 16) | (Be32(p + 12) >> 16);
        } else if (p[1] == kBye) {
            out.bye = true;
        }
        any = true;
        offset += length;
    }
    return any;
}

std::vector<uint8_t> RtcpReport::ReceiverReport(const Reception& r)
{
    std::vector<uint8_t> out;
    out.reserve(32);
    out.push_back(0x81); // version 2, one report block
    out.push_back(kReceiverReport);
    out.push_back(0);
    out.push_back(7); // 8 words - 1
    Put32(out, r.ourSsrc);
    Put32(out, r.sourceSsrc);
    // The loss count has 24 bits; without the mask a larger count would spill into the fraction
    // byte.
    Put32(out, (uint32_t(r.fractionLost) << 24) | (r.cumulativeLost & 0xffffff));
    Put32(out, r.extendedHighestSequence);
    Put32(out, 0); // interarrival jitter: not measured
    Put32(out, r.lastSr);
    Put32(out, r.delaySinceLastSr);
    return out;
}

} // namespace vnonvif
