// Fuzz target: arbitrary bytes as an event XML text, taken either as a sized buffer or spliced
// into a notification that a camera posts, so that the parser and the conversion see broken
// markup, entities and nesting deep inside otherwise valid data.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "xml2json.h"

namespace {

const char kNotify[] = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"urn:e\"><e:Body><n:Notify><n:NotificationMessage>"
                       "<n:Topic>tns1:RuleEngine/CellMotionDetector/Motion</n:Topic><n:Message>"
                       "<t:Message UtcTime=\"2020-01-01T00:00:00Z\"><t:Data><t:SimpleItem Name=\"IsMotion\" "
                       "Value=\"true\"/></t:Data></t:Message></n:Message></n:NotificationMessage></n:Notify>"
                       "</e:Body></e:Envelope>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const std::size_t restSize = size - 1;
    std::string text;
    if (data[0] & 1) {
        text.assign(kNotify);
        text.insert(data[0] % text.size(), rest, restSize);
    } else {
        text.assign(rest, restSize);
    }
    try {
        const std::string json = xml2json(text.data(), text.size());
        if (json.empty() || json.front() != '{' || json.back() != '}') {
            __builtin_trap();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
