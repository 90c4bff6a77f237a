// Fuzz entry of the device log page's reply: any bytes read as a reply of the log query. The
// entries never reach beyond the reply, and every entry reads as an answer object whose
// texts stay inside the details area.
#include "Devlog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<Devlog::Entry> entries;
    if (!Devlog::decodeReply(data, size, entries)) {
        if (!entries.empty()) std::abort();
        return 0;
    }
    for (const Devlog::Entry& entry : entries) {
        const Json::Value object = Devlog::entryToJson(entry);
        if (object["time"].asString().size() > 19 + 6 || object["LogInfo"]["MaxSize"].asString().size() > 48) {
            std::abort();
        }
    }
    return 0;
}
