// Fuzz entry of the 64-bit id reader and writer. The bytes are read as a device's JSON text:
// never a crash, and a text that is taken is written back to a text that reads the same. The
// bytes are also read as 64-bit ids: written as numbers and as text, with a fraction or
// without, they read back exactly, or the text is refused; never as a neighbour.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "JsonInt64.h"

namespace {

void walk(const QJsonValue& value, int depth)
{
    qint64 out = 0;
    vnjson::readInt64(value, out);
    vnjson::int64Of(value);
    if (depth > 64) return;
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) walk(item, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) walk(it.value(), depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QJsonParseError error{};
    const QJsonDocument document = vnjson::parse(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        walk(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()), 0);
        const QByteArray written = document.isArray() ? vnjson::compact(document.array()) : vnjson::compact(document.object());
        const QJsonDocument again = vnjson::parse(written, &error);
        if (error.error != QJsonParseError::NoError) std::abort();
        const QByteArray rewritten = again.isArray() ? vnjson::compact(again.array()) : vnjson::compact(again.object());
        if (rewritten != written) std::abort();
    }

    // The bytes as ids, eight at a time.
    QList<qint64> ids;
    for (size_t at = 0; at + 8 <= size && ids.size() < 64; at += 8) {
        qint64 id = 0;
        std::memcpy(&id, data + at, 8);
        ids.append(id);
    }
    QByteArray numbers = "[";
    QByteArray texts = "[";
    QByteArray fractions = "[";
    for (int i = 0; i < ids.size(); ++i) {
        const QByteArray digits = QByteArray::number(ids.at(i));
        const char* comma = i > 0 ? "," : "";
        numbers += comma + digits;
        texts += comma + ('"' + digits + '"');
        fractions += comma + digits + ".0";
    }
    numbers += ']';
    texts += ']';
    fractions += ']';
    const QJsonArray asNumbers = vnjson::parse(numbers).array();
    const QJsonArray asTexts = vnjson::parse(texts).array();
    if (asNumbers.size() != ids.size() || asTexts.size() != ids.size()) std::abort();
    for (int i = 0; i < ids.size(); ++i) {
        qint64 number = 0;
        qint64 text = 0;
        if (!vnjson::readInt64(asNumbers.at(i), number) || number != ids.at(i)) std::abort();
        if (!vnjson::readInt64(asTexts.at(i), text) || text != ids.at(i)) std::abort();
    }
    if (vnjson::compact(vnjson::int64Array(ids)) != numbers) std::abort();
    if (vnjson::compact(vnjson::arrayOf(QList<QJsonValue>(asNumbers.begin(), asNumbers.end()))) != numbers) std::abort();
    // With a fraction: exact when a double holds it, refused otherwise, never a neighbour.
    QJsonParseError fractionError{};
    const QJsonArray asFractions = vnjson::parse(fractions, &fractionError).array();
    if (fractionError.error == QJsonParseError::NoError) {
        for (int i = 0; i < ids.size(); ++i) {
            qint64 read = 0;
            if (!vnjson::readInt64(asFractions.at(i), read) || read != ids.at(i)) std::abort();
        }
    }
    return 0;
}
