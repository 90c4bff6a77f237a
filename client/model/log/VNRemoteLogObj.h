#pragma once

#include <QStringList>

// Device log requests. Only the names of the device-log operations exist yet.
class VNRemoteLogObj
{
public:
    // Refills the operation names from the interface texts 357 to 469, then 1255 and 1256;
    // the string table must be loaded.
    static void initOpert();
    static const QStringList& operationNames();
    // The operation name at that index of operationNames(); empty outside the list.
    static QString getOpert(int index);

    static constexpr int kFirstTextId = 357;
    static constexpr int kLastTextId = 469;

private:
    static QStringList s_operationNames;
};
