/*
 * Feeds XML bytes through the client's reader from an in-memory buffer and returns the resulting
 * entries in id order.
 */
#include "StringTableHarness.h"

#include "XmlLanguage.h"

#include <QBuffer>

QStringList readStringTable(const QByteArray& xml)
{
    QByteArray data = xml;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    CXmlLanguage table;
    table.ReadXml(buffer);
    QStringList entries;
    for (int id = 0; id < table.count(); ++id) {
        entries << table.LoadStringFromID(id);
    }
    return entries;
}
