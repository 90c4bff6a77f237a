#include "JsonInt64.h"

#include <QJsonDocument>
#include <QMetaType>
#include <QVariant>

#include <cmath>
#include <cstring>

namespace vnjson {

namespace {

// The largest magnitude below which every integer has a double of its own.
constexpr double kExactDoubleLimit = 9007199254740992.0;  // 2^53
// Integers of fewer characters (sign included) always fit 64 bits.
constexpr int kLongestExactDigits = 19;

// True when the value holds an integer the parser read from the text (or one within 53 bits).
bool heldInteger(const QJsonValue& value, qint64& out)
{
    const QVariant variant = value.toVariant();
    if (variant.userType() == QMetaType::LongLong) {
        out = variant.toLongLong();
        return true;
    }
    return false;
}

bool decimalText(const QString& text, qint64& out)
{
    if (text.isEmpty() || text.size() > 20) {
        return false;
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))) {
            return false;
        }
    }
    bool ok = false;
    const qint64 read = text.toLongLong(&ok, 10);
    if (ok) {
        out = read;
    }
    return ok;
}

// A string or a number that is not an exact integer, as Qt writes it.
QByteArray qtText(const QJsonValue& value)
{
    QJsonArray holder;
    holder.append(value);
    const QByteArray text = QJsonDocument(holder).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

void write(const QJsonValue& value, QByteArray& out);

void writeArray(const QJsonArray& array, QByteArray& out)
{
    out += '[';
    bool first = true;
    for (const QJsonValue& item : array) {
        if (!first) out += ',';
        first = false;
        write(item, out);
    }
    out += ']';
}

void writeObject(const QJsonObject& object, QByteArray& out)
{
    out += '{';
    bool first = true;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!first) out += ',';
        first = false;
        out += qtText(QJsonValue(it.key()));
        out += ':';
        write(it.value(), out);
    }
    out += '}';
}

void write(const QJsonValue& value, QByteArray& out)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double: {
        qint64 integer = 0;
        if (heldInteger(value, integer)) {
            out += QByteArray::number(integer);
        } else {
            out += qtText(value);
        }
        return;
    }
    case QJsonValue::String:
        out += qtText(value);
        return;
    case QJsonValue::Array:
        writeArray(value.toArray(), out);
        return;
    case QJsonValue::Object:
        writeObject(value.toObject(), out);
        return;
    }
}

// The offset of the first number outside strings written with a fraction or an exponent
// whose value lies beyond 53 bits, or written as an integer beyond 64 bits; -1 when there is
// none.
int inexactNumberAt(const QByteArray& text)
{
    const char* const data = text.constData();
    const int size = text.size();
    int i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '"') {
            // A string (often a whole Base64 picture): to its closing quote, found with memchr;
            // a quote after an odd run of backslashes is escaped and the string goes on.
            const int open = i;
            for (;;) {
                const void* quote = std::memchr(data + i + 1, '"', std::size_t(size - i - 1));
                if (quote == nullptr) return -1;  // unterminated: the parser refused it already
                i = int(static_cast<const char*>(quote) - data);
                int backslashes = 0;
                while (i - 1 - backslashes > open && data[i - 1 - backslashes] == '\\') ++backslashes;
                if (backslashes % 2 == 0) break;
            }
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        const int start = i;
        bool plain = true;
        while (i < size) {
            const char d = data[i];
            if (d == '.' || d == 'e' || d == 'E') {
                plain = false;
            } else if (d != '-' && d != '+' && (d < '0' || d > '9')) {
                break;
            }
            ++i;
        }
        const QByteArray number = QByteArray::fromRawData(data + start, i - start);
        if (!plain && std::fabs(number.toDouble()) >= kExactDoubleLimit) {
            return start;
        }
        // An integer no 64-bit integer holds would also come back as a neighbour (the parser
        // reads -9223372036854775809 as -9223372036854775808).
        bool fits = true;
        if (plain && number.size() >= kLongestExactDigits) {
            number.toLongLong(&fits);
        }
        if (!fits) {
            return start;
        }
    }
    return -1;
}

}  // namespace

QJsonDocument parse(const QByteArray& text, QJsonParseError* error)
{
    QJsonParseError own{};
    QJsonDocument document = QJsonDocument::fromJson(text, &own);
    if (own.error == QJsonParseError::NoError) {
        const int inexact = inexactNumberAt(text);
        if (inexact >= 0) {
            own.error = QJsonParseError::IllegalNumber;
            own.offset = inexact;
            document = QJsonDocument();
        }
    }
    if (error != nullptr) {
        *error = own;
    }
    return document;
}

bool readInt64(const QJsonValue& value, qint64& out)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out = value.toBool() ? 1 : 0;
        return true;
    case QJsonValue::Double: {
        if (heldInteger(value, out)) {
            return true;
        }
        const double d = value.toDouble();
        if (std::isfinite(d) && std::fabs(d) <= kExactDoubleLimit && std::trunc(d) == d) {
            out = qint64(d);
            return true;
        }
        return false;
    }
    case QJsonValue::String:
        return decimalText(value.toString(), out);
    default:
        return false;
    }
}

qint64 int64Of(const QJsonValue& value)
{
    qint64 out = 0;
    if (readInt64(value, out)) {
        return out;
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && std::fabs(d) <= kExactDoubleLimit) {
            return qint64(d);
        }
    }
    return 0;
}

QByteArray compact(const QJsonObject& object)
{
    QByteArray out;
    writeObject(object, out);
    return out;
}

QByteArray compact(const QJsonArray& array)
{
    QByteArray out;
    writeArray(array, out);
    return out;
}

QJsonArray int64Array(const QList<qint64>& values)
{
    QByteArray text = "[";
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += QByteArray::number(values.at(i));
    }
    text += ']';
    return QJsonDocument::fromJson(text).array();
}

QJsonArray arrayOf(const QList<QJsonValue>& values)
{
    QByteArray text = "[";
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        write(values.at(i), text);
    }
    text += ']';
    return QJsonDocument::fromJson(text).array();
}

QJsonObject withValue(const QJsonObject& object, const QString& key, const QJsonValue& value)
{
    QJsonObject others = object;
    others.remove(key);
    if (value.isUndefined()) {
        return others;  // as QJsonObject::insert: an undefined value removes the key
    }
    QByteArray text = compact(others);
    text.chop(1);
    if (!others.isEmpty()) text += ',';
    text += qtText(QJsonValue(key));
    text += ':';
    write(value, text);
    text += '}';
    return QJsonDocument::fromJson(text).object();
}

QJsonObject withInt64(const QJsonObject& object, const QString& key, qint64 value)
{
    return withValue(object, key, int64Array({value}).at(0));
}

}  // namespace vnjson
