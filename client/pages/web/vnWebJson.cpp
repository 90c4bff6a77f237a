/*
 * Writes, parses and reads JSON values for the web pages, and converts between JsonCpp and Qt by
 * writing text with one library and parsing it with the other. The checked reads go through
 * member, which gives a shared null value when there is nothing to find.
 */
#include "vnWebJson.h"

#include <QJsonDocument>

#include <limits>
#include <memory>

namespace vnWebJson {

std::string fastWrite(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

std::string styledWrite(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

bool parse(const std::string& text, Json::Value& out)
{
    out = Json::Value();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Refuses text with anything but white space after the value, such as "{} x".
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = false;
    // Deeper nesting makes the reader throw, which the catch below turns into false.
    builder["stackLimit"] = 256;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsed into a local first, so that a failure halfway leaves out null and not partly filled.
    Json::Value value;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    out = value;
    return true;
}

bool parse(const QString& text, Json::Value& out)
{
    return parse(text.toStdString(), out);
}

Json::Value fromQt(const QJsonObject& object)
{
    Json::Value value;
    if (!parse(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(), value)) {
        return Json::Value(Json::objectValue);
    }
    return value;
}

QJsonObject toQtObject(const Json::Value& value)
{
    // An array or a plain value has no Qt object form and gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(fastWrite(value))).object();
}

const Json::Value& member(const Json::Value& object, const char* key)
{
    // Static because a reference to it is returned; a found member's reference lasts only as long
    // as the object holds it.
    static const Json::Value null;
    if (!object.isObject()) return null;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found != nullptr ? *found : null;
}

bool has(const Json::Value& object, const char* key)
{
    // A key whose value is null counts as present here, though member gives null for it just as
    // for a missing key.
    return object.isObject() && object.isMember(key);
}

int readInt(const Json::Value& object, const char* key, int fallback)
{
    const Json::Value& v = member(object, key);
    if (v.isInt()) return v.asInt();
    // Reached only above the int range: 3000000000 gives the fallback.
    if (v.isUInt()) return fallback;
    if (v.isDouble()) {
        const double d = v.asDouble();
        // The range test comes before the cast, which is undefined for values outside int. The
        // fraction is dropped: 2.7 gives 2.
        if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) return int(d);
    }
    return fallback;
}

unsigned readUInt(const Json::Value& object, const char* key, unsigned fallback)
{
    const Json::Value& v = member(object, key);
    if (v.isUInt()) return v.asUInt();
    if (v.isDouble()) {
        const double d = v.asDouble();
        // Negative numbers fail here, so -1 gives the fallback and does not wrap to a huge value.
        if (d >= 0 && d <= std::numeric_limits<unsigned>::max()) return unsigned(d);
    }
    return fallback;
}

std::string readString(const Json::Value& object, const char* key)
{
    const Json::Value& v = member(object, key);
    return v.isString() ? v.asString() : std::string();
}

}  // namespace vnWebJson
