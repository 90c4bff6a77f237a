#pragma once

// What the face engine's fuzz targets share: the input read byte by byte, the application
// the engine's objects need, and a device whose face session stands open.

#include <QCoreApplication>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#include "DeviceIteminfo.h"
#include "vnDev.h"

namespace fuzzface {

// The fuzz input, a byte at a time; 0 once it is used up.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_pos < m_size; }
    unsigned next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <typename T, size_t N>
    const T& pick(const T (&table)[N])
    {
        return table[next() % N];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Made on the first input and kept for the whole run.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

// A device of that id whose facade is `facade` and whose face session is open.
inline DeviceIteminfo* MakeDevice(quint64 id, vnDev* facade)
{
    auto* dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->m_dev = facade;
    dev->m_faceParamHandle = reinterpret_cast<void*>(quintptr(0x10));
    return dev;
}

}  // namespace fuzzface
