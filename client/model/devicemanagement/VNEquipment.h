#pragma once

#include <QString>

// The device management window's helpers that the device runtime shares.
class VNEquipment
{
public:
    // Compares two dotted IPv4 texts octet by octet from octet `depth`; true when a goes
    // before b in the given direction. An octet that is not a number (host names) reads 0;
    // when the octets are equal the texts decide, so the order is strict: equal texts never
    // go before each other.
    static bool IpSort(QString a, QString b, bool ascending, int depth);
};
