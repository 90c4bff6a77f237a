// Fuzz entry of the device log page's reply: the bytes as a reply of the log query, and, since
// a random head seldom fits its body, also as the body of a reply whose small count and entry
// size come from the first two bytes (and may still not fit). The entries never reach beyond
// the reply, and every entry reads as an answer object whose texts stay inside their fields.
#include "Devlog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void decode(const uint8_t* reply, size_t size)
{
    std::vector<Devlog::Entry> entries;
    if (!Devlog::decodeReply(reply, size, entries)) {
        if (!entries.empty()) std::abort();
        return;
    }
    for (const Devlog::Entry& entry : entries) {
        const Json::Value object = Devlog::entryToJson(entry);
        if (object["time"].asString().size() > 25 || object["LogInfo"]["MaxSize"].asString().size() > 48) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decode(data, size);
    if (size < 2) return 0;
    std::vector<uint8_t> reply(8 + size - 2);
    const uint32_t count = data[0] % 8, entrySize = data[1];
    std::memcpy(reply.data(), &count, 4);
    std::memcpy(reply.data() + 4, &entrySize, 4);
    std::memcpy(reply.data() + 8, data + 2, size - 2);
    decode(reply.data(), reply.size());
    return 0;
}
