/*
 * Turns XML text into log records in two passes: a streaming pass that only measures nesting, then
 * a DOM parse whose child elements are copied into records. Size, depth and syntax are checked in
 * that order before the first record is created, so a refusal leaves nothing to free.
 */
#include "VNLogImportReader.h"

#include "VNLogBaseClass.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QXmlStreamReader>

bool VNLogImportReader::nestingWithinLimit(const QByteArray& content)
{
    // The document parser recurses per level when it frees a tree; a flat pass finds a
    // nesting that would exhaust the stack before the tree is built.
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Depth counts the open elements: the 64th nested level passes, the 65th is refused.
            if (++depth > kMaxDepth) return false;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // Malformed content also ends the loop, as atEnd turns true on an error; refusing it is left
    // to setContent in read.
    return true;
}

bool VNLogImportReader::read(const QByteArray& content, bool deviceNames, QList<VNLogBaseClass*>* out)
{
    out->clear();
    if (content.size() > kMaxBytes) {
        qWarning() << "log import: file of" << content.size() << "bytes refused";
        return false;
    }
    if (!nestingWithinLimit(content)) {
        qWarning() << "log import: nesting deeper than" << kMaxDepth << "refused";
        return false;
    }
    QDomDocument doc;
    QString error;
    int line = 0;
    if (!doc.setContent(content, &error, &line)) {
        qWarning() << "log import: not well-formed:" << error << "line" << line;
        return false;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("Logs")) {
        return true;
    }
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Comments and text between entries are passed over; only a foreign element ends the list.
        if (!node.isElement()) continue;
        const QDomElement entry = node.toElement();
        if (entry.tagName() != QLatin1String("Log")) break;
        auto* log = new VNLogBaseClass(nullptr);
        // A field given twice keeps its last text, unknown names are ignored, and a missing field
        // leaves what the constructor set.
        for (QDomElement field = entry.firstChildElement(); !field.isNull(); field = field.nextSiblingElement()) {
            const QString name = field.tagName();
            if (name == QLatin1String("HappenTime")) {
                log->HappenTime = field.text();
            } else if (name == QLatin1String("Content")) {
                log->DetailText = field.text();
            } else if (name == QLatin1String("UserName")) {
                log->UserName = field.text();
            } else if (name == QLatin1String("GroupName")) {
                (deviceNames ? log->DeviceName : log->GroupName) = field.text();
            } else if (name == QLatin1String("GroupChannelName")) {
                log->ChannelName = field.text();
            } else if (name == QLatin1String("Type")) {
                log->TypeText = field.text();
            }
        }
        out->append(log);
    }
    return true;
}
