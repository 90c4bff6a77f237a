/*
 * Creates and copies map records; copy construction goes through the assignment operator, so both
 * transfer the same fields.
 */
#include "VNEmap.h"

VNEmap::VNEmap(QObject* parent) : QObject(parent)
{
}

VNEmap::VNEmap(const QString& name, const QString& path, QObject* parent) : QObject(parent), Name(name), Path(path)
{
}

VNEmap::VNEmap(const VNEmap& other) : QObject(nullptr)
{
    *this = other;
}

VNEmap& VNEmap::operator=(const VNEmap& other)
{
    if (this == &other) {
        return *this;
    }
    // The ID goes along, so a copy refers to the same stored row.
    ID = other.ID;
    Name = other.Name;
    Path = other.Path;
    ZoomRate = other.ZoomRate;
    CoordinateX = other.CoordinateX;
    CoordinateY = other.CoordinateY;
    Width = other.Width;
    Height = other.Height;
    return *this;
}
