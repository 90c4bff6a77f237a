#pragma once

#include <QString>
#include <QtGlobal>

// One row of the device check list that a face is written to or deleted from. The row
// carries its device's id so that an operation running on several devices settles exactly
// the row of the device that answered, whatever names the devices bear.
struct ApplyToDevice
{
    quint64 devId = 0;
    QString devName;
    // Empty when the row is made; the running operation writes its outcome here.
    QString result;
    // 1 when the device is logged in and has its face request engine, else 0.
    int usable = 0;
};
