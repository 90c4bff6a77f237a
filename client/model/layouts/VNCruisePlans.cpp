#include "VNCruisePlans.h"

VNCruisePlans::VNCruisePlans(QObject* parent) : QObject(parent)
{
}
