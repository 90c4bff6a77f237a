#pragma once

#include <QByteArray>
#include <QList>

class VNLogBaseClass;

// Reads log entries from an XML file's content: a document element "Logs" holding "Log"
// elements, each with the fields as child elements. The content comes from a file the
// operator chose, so it is bounded before it is parsed: too large or too deeply nested a
// document is refused like one that is not well-formed.
class VNLogImportReader
{
public:
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    // The entries of content, in document order, as plain records owned by the caller. False
    // when the content is refused (not well-formed, too large, too deep); then out stays
    // empty. A document element other than "Logs" gives true and no entries; the first
    // element among the entries that is not "Log" ends the list. `deviceNames` puts
    // "GroupName" into the device name instead of the group name.
    static bool read(const QByteArray& content, bool deviceNames, QList<VNLogBaseClass*>* out);

private:
    static bool nestingWithinLimit(const QByteArray& content);
};
