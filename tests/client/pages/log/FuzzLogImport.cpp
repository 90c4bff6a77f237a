// Any bytes as the content of an imported log file: the reader either refuses them or gives
// records, never crashes or hangs.
#include "VNLogBaseClass.h"
#include "VNLogImportReader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray content(reinterpret_cast<const char*>(data), int(size));
    // Random bytes seldom form a document; half the inputs go inside an entry's skeleton to
    // reach the field reading.
    if (size > 0 && (data[0] & 1) != 0) {
        content = "<Logs><Log>" + content.mid(1) + "</Log><Log><Type>t</Type></Log></Logs>";
    }
    for (bool deviceNames : {false, true}) {
        QList<VNLogBaseClass*> logs;
        VNLogImportReader::read(content, deviceNames, &logs);
        qDeleteAll(logs);
    }
    return 0;
}
