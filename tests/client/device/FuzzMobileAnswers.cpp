// Fuzz entry of the device's answers to the mobile-device query and set (JSON message 429):
// raw text, or an answer whose "msgType" and "data" come from the input. A switch state or a
// set result is reported only for an answer of the matching kind, and reads only "1" or
// "success" as on.
#include "DeviceIteminfo.h"

#include <QByteArray>
#include <QObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    static DeviceIteminfo* device = new DeviceIteminfo(false, nullptr);
    const uint8_t pick = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    QByteArray text = rest;
    if ((pick & 0x80) == 0) {
        const int cut = rest.indexOf('|');
        const QByteArray type = cut < 0 ? rest : rest.left(cut);
        const QByteArray value = cut < 0 ? QByteArray() : rest.mid(cut + 1);
        text = "{\"msgType\": \"" + type + "\", \"data\": {\"MobileDevEnable\": " + value + ", \"result\": " + value + "}}";
    }
    int reports = 0;
    bool on = false;
    auto count = [&](bool value) {
        ++reports;
        on = value;
    };
    const QMetaObject::Connection a = QObject::connect(device, &DeviceIteminfo::ParseUsbJsonData, count);
    const QMetaObject::Connection b = QObject::connect(device, &DeviceIteminfo::SetUsbJsonData, count);
    // The length handed over may be shorter or longer than the text; the reader copies only
    // what it is given.
    const int length = (pick & 0x40) != 0 ? text.size() / 2 : text.size();
    DeviceIteminfo::UsbQueryCallBack(text.constData(), length, device);
    DeviceIteminfo::UsbSetCallBack(true, text.constData(), length, device);
    DeviceIteminfo::UsbQueryCallBack(text.constData(), length, nullptr);
    DeviceIteminfo::UsbQueryCallBack(nullptr, length, device);
    QObject::disconnect(a);
    QObject::disconnect(b);
    if (reports > 1 || (on && !text.contains("\"1\"") && !text.contains("\"success\""))) {
        std::abort();
    }
    return 0;
}
