// Fuzz entry of the device log search's readers: the bytes as one reply part of the JSON
// query and as a parameter query answer, and, since random bytes are seldom JSON, also as
// the values of well-formed replies whose entries carry every key the readers use. Records
// are only ever made from object entries, each with a type text.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "VNLogBaseClass.h"
#include "VNRemoteLogObj.h"

namespace {

// Successive values taken from the input: numbers of every size and sign, fractions, texts
// and values of other types.
class Values
{
public:
    Values(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    QByteArray next()
    {
        const uint8_t kind = byte();
        int32_t n = 0;
        for (int i = 0; i < 4; ++i) n = int32_t(uint32_t(n) << 8 | byte());
        switch (kind % 8) {
        case 0: return QByteArray::number(n);
        case 1: return QByteArray::number(n % 10);
        case 2: return QByteArray::number(double(n) * 1e9);
        case 3: return QByteArray::number(n) + ".5";
        case 4: return "\"" + QByteArray::number(n) + "\"";
        case 5: return "null";
        case 6: return "[" + QByteArray::number(n) + "]";
        default: return "{}";
        }
    }

private:
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

QByteArray entry(Values& v)
{
    return "{\"MainType\":" + v.next() + ",\"Operation\":" + v.next() + ",\"time\":{\"time\":{\"year\":" + v.next() +
           ",\"month\":" + v.next() + "}},\"LogInfo\":{\"ChnID\":" + v.next() + "},\"SubInfo\":{\"ChnID\":" + v.next() +
           ",\"IntelligentType\":" + v.next() + ",\"IntelligentInfo\":{\"StartTime\":{\"year\":" + v.next() +
           "},\"bStranger\":" + v.next() + ",\"type\":" + v.next() + ",\"FaceName\":" + v.next() +
           ",\"GroupName\":" + v.next() + "}}}";
}

void check(QList<VNLogBaseClass*>& list)
{
    for (const VNLogBaseClass* record : list) {
        if (record == nullptr || record->TypeText.isEmpty()) std::abort();
    }
    qDeleteAll(list);
    list.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    const QString device = QStringLiteral("dev");
    if (VNRemoteLogObj::operationNames().isEmpty()) VNRemoteLogObj::initOpert();
    const char* text = reinterpret_cast<const char*>(data);
    QList<VNLogBaseClass*> list;
    int total = 0;
    VNRemoteLogObj::ParseLogJsonData(text, int(size), device, list, total);
    list.append(VNRemoteLogObj::ParseLogAnswer(QByteArray(text, int(size)), device));
    check(list);

    Values values(data, size);
    const QByteArray entries = entry(values) + "," + entry(values);
    const QByteArray part = "{\"data\":{\"Total\":" + values.next() + ",\"logInfo\":[" + entries + "],\"SendOver\":" +
                            values.next() + "}}";
    VNRemoteLogObj::ParseLogJsonData(part.constData(), part.size(), device, list, total);
    list.append(VNRemoteLogObj::ParseLogAnswer("{\"logArr\":[" + entries + "]}", device));
    check(list);
    return 0;
}
