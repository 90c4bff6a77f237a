// Fuzz target: arbitrary bytes as a request the Notify listener frames and delivers, taken
// raw or spliced into a valid motion notification, read by a push-mode event object.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "IoService.h"
#include "VNAlarm.h"
#include "VNAlarmSession.h"

namespace {

const char kRequest[] =
    "POST /onvif_notify_server HTTP/1.1\r\nContent-Length: 1\r\n\r\n<?xml version=\"1.0\"?><e:Envelope><e:Body>"
    "<n:Notify><n:NotificationMessage><n:Topic D=\"x\">tns1:RuleEngine/CellMotionDetector/Motion</n:Topic>"
    "<n:Message><t:Message UtcTime=\"2020-01-01T00:00:00Z\"><t:Data><t:SimpleItem Name=\"IsMotion\" "
    "Value=\"true\"/></t:Data></t:Message></n:Message></n:NotificationMessage></n:Notify></e:Body></e:Envelope>";

void Ignore(uint16_t, void*, uint32_t, void*) {}

std::shared_ptr<VNAlarm> Alarm()
{
    static std::shared_ptr<VNAlarm> alarm = [] {
        std::shared_ptr<VNAlarm> a = VNAlarm::start_alarm();
        Events_capa_s caps{};
        caps.WSPullPointSupport = 1; // no listener: the reader is fed directly
        a->init("127.0.0.1", 1, "u", "p", &Ignore, nullptr, caps);
        a->setTimeZone("CST-8");
        return a;
    }();
    return alarm;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    std::string text;
    if (data[0] & 1) {
        text.assign(kRequest);
        text.insert(data[0] % text.size(), reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    bool refused = false;
    if (VNAlarmSession::RequestComplete(text.data(), text.size(), refused) && refused) {
        __builtin_trap(); // a request is never both whole and refused
    }
    text.push_back('\0');
    std::shared_ptr<VNAlarm> alarm = Alarm();
    hl::sdk_io_service().sync_dispatch([&] { alarm->listen_alaram(&text[0], text.size() - 1); });
    return 0;
}
