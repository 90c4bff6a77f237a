#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// Devices send ids and times as JSON numbers or as numeric text, and an id must go back to the
// device with the very digits it came with: a double holds 53 bits, so 9007199254740993 read
// or written through one comes back as ...992 and names another snap, or none.
//
// The reader: QJsonDocument::fromJson reads a number written as an integer that fits 64 bits
// straight from the text into a 64-bit integer, and QJsonValue::toVariant hands that integer
// back unchanged; anything the parser had to keep as a double (a fraction, a number no 64-bit
// integer holds) is only believed within the 53 bits a double holds exactly.
//
// The writer: QJsonObject::insert and QJsonArray::append, and QJsonDocument::toJson, take every
// number through a double. Only a container built by the parser holds an exact integer, so ids
// are put into requests as whole arrays or objects read from text, and requests are written
// with `compact`, which writes integers digit for digit and everything else as Qt writes it.
namespace vnjson {

// A device's JSON text as a document, read with QJsonDocument::fromJson. A text that holds a
// number written with a fraction or an exponent beyond 53 bits (9007199254740993.0) is
// refused as an IllegalNumber at that number: the parser would take it through a double and
// hand back a neighbouring integer as if the device had written that.
QJsonDocument parse(const QByteArray& text, QJsonParseError* error = nullptr);

// The 64-bit integer of a JSON number or of decimal text (an optional sign and digits only);
// true and false read as 1 and 0. False, with `out` untouched, for anything else: a fraction
// or a number beyond 53 bits that was not written as an integer fitting 64 bits, text that is
// no decimal integer or is out of range, null, arrays and objects.
bool readInt64(const QJsonValue& value, qint64& out);

// readInt64 with 0 for anything it refuses; a fraction within 53 bits reads truncated
// toward zero (times and ages that a device wrote with ".0").
qint64 int64Of(const QJsonValue& value);

// The JSON text of an object on one line, integers exactly as held.
QByteArray compact(const QJsonObject& object);
QByteArray compact(const QJsonArray& array);

// An array of the ids, each held exactly.
QJsonArray int64Array(const QList<qint64>& values);
// An array of the values as they are (ids taken from a device's answers go back as they came,
// numbers digit for digit and text as text).
QJsonArray arrayOf(const QList<QJsonValue>& values);

// `object` with `key` set to `value`, held exactly (as are the object's other integers).
QJsonObject withInt64(const QJsonObject& object, const QString& key, qint64 value);
// `object` with `key` set to `value` as it is: what QJsonObject::insert is for a value
// copied from a device's answer (an id it sent goes back with its own digits).
QJsonObject withValue(const QJsonObject& object, const QString& key, const QJsonValue& value);

}  // namespace vnjson
