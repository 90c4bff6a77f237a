// Fuzz entry of the LAN answers: a datagram as a search task and a settings sender receive
// it. The first byte decides whether the request head is taken from the datagram itself
// (so that most inputs reach the body handling) and which tag the sender expects; kept
// records go through the duplicate rule.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "MsgBuf.h"
#include "VNNetNewDevInfoSender.h"
#include "VNNetSearchDevParamWrapper.h"
#include "VNNetSearchTask.h"

namespace {

volatile uint8_t gSink;

void Touch(const void* p, std::size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) gSink = uint8_t(gSink + b[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace vnnet;
    static auto buf = std::make_unique<MsgBuf>();
    static std::vector<SearchDevRsp> records;
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;

    MsgHeadWrap request{};
    request.MsgType = 11;
    request.Seq = 1;
    if ((selector & 1) != 0 && size >= sizeof request) {
        std::memcpy(&request, data, sizeof request);
    }
    SearchDevRsp record;
    if (VNNetSearchTask::TakeAnswer(data, size, request, *buf, record)) {
        Touch(&record, sizeof record);
        records.push_back(record);
        if (records.size() > 16) records.erase(records.begin());
        std::vector<SearchDevRsp> copy = records;
        VNNetSearchDevParamWrapper::RemoveDuplicates(copy);
        Touch(copy.data(), copy.size() * sizeof(SearchDevRsp));
    }

    // The tag is 16 bytes with no NUL or a short text.
    char tag[16];
    std::memset(tag, 'T', sizeof tag);
    if ((selector & 2) != 0) std::memcpy(tag, "VN", 3);
    uint16_t ack = 0;
    if (VNNetNewDevInfoSender::IsAnswer(data, size, request, tag, *buf, ack)) {
        gSink = uint8_t(gSink + ack);
    }
    return 0;
}
