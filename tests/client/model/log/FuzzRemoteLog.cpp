// Fuzz entry of the device log search's readers: any bytes as one reply part of the JSON
// query and as a parameter query answer. Records are only ever made from object entries,
// each with a type text.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "VNLogBaseClass.h"
#include "VNRemoteLogObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const char* text = reinterpret_cast<const char*>(data);
    QList<VNLogBaseClass*> list;
    int total = 0;
    VNRemoteLogObj::ParseLogJsonData(text, int(size), QStringLiteral("dev"), list, total);
    QList<VNLogBaseClass*> answer = VNRemoteLogObj::ParseLogAnswer(QByteArray(text, int(size)), QStringLiteral("dev"));
    list.append(answer);
    for (const VNLogBaseClass* record : list) {
        if (record == nullptr || record->TypeText.isEmpty()) std::abort();
    }
    qDeleteAll(list);
    return 0;
}
