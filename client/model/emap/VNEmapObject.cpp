/*
 * Creates and copies records of placed objects; the copy constructor relies on the assignment
 * operator, so one field list serves both.
 */
#include "VNEmapObject.h"

VNEmapObject::VNEmapObject(QObject* parent) : QObject(parent)
{
}

VNEmapObject::VNEmapObject(const VNEmapObject& other) : QObject(nullptr)
{
    *this = other;
}

VNEmapObject& VNEmapObject::operator=(const VNEmapObject& other)
{
    if (this == &other) {
        return *this;
    }
    // With the ID copied too, an update made through the copy writes the original's row.
    ID = other.ID;
    CoordinateX = other.CoordinateX;
    CoordinateY = other.CoordinateY;
    Type = other.Type;
    EmapID = other.EmapID;
    ChannelID = other.ChannelID;
    LinkMapID = other.LinkMapID;
    Name = other.Name;
    ColorName = other.ColorName;
    picType = other.picType;
    Reserve4 = other.Reserve4;
    return *this;
}
