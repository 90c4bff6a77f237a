/*
 * Parses the string elements of an XML file into a list and answers texts by index through one
 * global table. A second InitXmlLanguage replaces the table, and after UnInitXmlLanguage lookups
 * give placeholders again.
 */
#include "XmlLanguage.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {
CXmlLanguage* g_currentLanguage = nullptr;
const QString kStringElement = QStringLiteral("string");
}

void CXmlLanguage::ReadXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    ReadXml(file);
    file.close();
}

void CXmlLanguage::ReadXml(QIODevice& device)
{
    // The size check guards memory: the reader keeps every entry of the file. Language files
    // are regular files; a sequential device (a pipe) has no size to check.
    if (!device.isSequential() && device.size() > kMaxFileBytes) {
        return;
    }
    QXmlStreamReader reader(&device);
    reader.setEntityExpansionLimit(kEntityExpansionLimit);
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == kStringElement) {
            // Stops on the element's end tag, from which readNext below moves on. An empty element
            // still adds an entry, which keeps the later ids in step.
            m_strings.append(reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        }
        reader.readNext();
    }
    reader.clear();
    // Counts the whole list, since a second ReadXml appends to the first.
    m_nCount = m_strings.size();
}

void CXmlLanguage::clear()
{
    m_strings.clear();
    m_nCount = 0;
}

QString CXmlLanguage::missingText(int id)
{
    return QLatin1Char('#') + QString::number(id);
}

void InitXmlLanguage(const QString& path)
{
    auto* table = new CXmlLanguage;
    delete g_currentLanguage;
    // The table becomes current before it is filled, so a file that cannot be opened leaves an
    // empty table rather than none.
    g_currentLanguage = table;
    table->ReadXml(path);
}

QString LoadStringFromID(int id)
{
    const CXmlLanguage* table = g_currentLanguage;
    if (!table) {
        return CXmlLanguage::missingText(id);
    }
    return table->LoadStringFromID(id);
}

void UnInitXmlLanguage()
{
    if (!g_currentLanguage) {
        return;
    }
    g_currentLanguage->clear();
    delete g_currentLanguage;
    g_currentLanguage = nullptr;
}
