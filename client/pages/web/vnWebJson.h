#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <json/json.h>

#include <string>

// JSON texts of the device web pages: every object is written with its keys in ascending
// order (both JSON libraries keep objects sorted). Nothing here throws, whatever the input.
namespace vnWebJson {

// Compact text followed by one line feed.
std::string fastWrite(const Json::Value& value);
// Indented text.
std::string styledWrite(const Json::Value& value);
// True when text is JSON (any kind of value), which is then in out; false leaves out null.
bool parse(const std::string& text, Json::Value& out);
bool parse(const QString& text, Json::Value& out);
// Converts between the two JSON libraries through their text.
Json::Value fromQt(const QJsonObject& object);
QJsonObject toQtObject(const Json::Value& value);

// Checked reads of an object member: a missing member, a value of another kind or a value
// that is not an object reads as the default.
const Json::Value& member(const Json::Value& object, const char* key);
bool has(const Json::Value& object, const char* key);
int readInt(const Json::Value& object, const char* key, int fallback = 0);
unsigned readUInt(const Json::Value& object, const char* key, unsigned fallback = 0);
std::string readString(const Json::Value& object, const char* key);

}  // namespace vnWebJson
