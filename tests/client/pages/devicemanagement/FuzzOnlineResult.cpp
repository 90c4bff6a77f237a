// Fuzz target of the search page's reading of found-device texts, then the duplicate and
// name rules against the results kept before. Odd first bytes take the input as the raw
// text; even ones put pieces of it into a result object as values of changing types, so
// that the key readers see strings, numbers and objects where they expect others.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Widget_Device_Online.h"

namespace {

const char* const kKeys[] = {"ip", "p2p id", "mac addr", "device name", "media port", "web port", "channel number",
                             "analogy channel number", "device type ull", "network mode", "netmask", "gateway"};

QJsonValue valueOf(const QByteArray& piece, uint8_t kind)
{
    switch (kind % 4) {
    case 0: return QString::fromUtf8(piece);
    case 1: return piece.toDouble() * (piece.size() % 2 == 0 ? 1 : -1e30);
    case 2: return QJsonArray{QString::fromLatin1(piece.toHex())};
    default: return QJsonValue(piece.size() % 2 == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The kept records are freed with the list at exit, so that none is taken for a leak.
    static struct Kept {
        std::vector<DevinceInfo*> list;
        ~Kept() { for (DevinceInfo* r : list) delete r; }
    } keptRecords;
    std::vector<DevinceInfo*>& kept = keptRecords.list;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    QByteArray text = input;
    if (size > 0 && data[0] % 2 == 0) {
        QJsonObject object;
        const QList<QByteArray> pieces = input.mid(1).split(',');
        for (int i = 0; i < pieces.size(); ++i) {
            const uint8_t kind = pieces[i].isEmpty() ? 0 : uint8_t(pieces[i][0]);
            object.insert(QLatin1String(kKeys[i % int(std::size(kKeys))]), valueOf(pieces[i], kind));
        }
        text = QJsonDocument(object).toJson();
    }
    DevinceInfo* record = Widget_Device_Online::readDevInfo(text, 0);
    if (record != nullptr && !Widget_Device_Online::createDevInfoList(kept, record)) delete record;
    if (kept.size() > 64) {
        for (DevinceInfo* r : kept) delete r;
        kept.clear();
    }
    return 0;
}
