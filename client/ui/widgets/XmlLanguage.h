#pragma once

#include <QString>
#include <QVector>

class QIODevice;

// One interface string table: the texts of one language, read once from its XML file and
// answered from memory by position. The entry id is the position of a "string" element in
// document order; nothing else names an entry. Filled on the GUI thread at start-up and
// read-only afterwards, so lookups from any thread take no lock.
class CXmlLanguage
{
public:
    // Language files larger than this are not read: a string table is a few hundred KiB,
    // and a file of this size is not one.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    // Entity expansions allowed in one file, so that nested entity declarations cannot
    // blow a small file up into gigabytes of text.
    static constexpr int kEntityExpansionLimit = 4096;

    CXmlLanguage() = default;

    // Appends the entries of the file at path and sets the count. A missing, unreadable or
    // oversized file adds nothing; a file that is not well-formed adds the entries before
    // its first error; a "string" element holding a child element ends the reading with
    // the text before the child as its entry.
    void ReadXml(const QString& path);
    // The same reading from an open device (also the entry of the reader's tests).
    void ReadXml(QIODevice& device);

    // Entry id, sharing the stored text; "#<id>" for an id outside the table, so that a
    // missing text is visible and two missing texts never compare equal.
    QString LoadStringFromID(int id) const
    {
        if (id >= 0 && id < m_nCount) {
            return m_strings[id];
        }
        return missingText(id);
    }

    int count() const { return m_nCount; }
    void clear();

    static QString missingText(int id);

private:
    int m_nCount = 0;
    QVector<QString> m_strings;
};

// The process-wide table. InitXmlLanguage creates a new table, makes it the current one and
// reads the file at path into it; called once by the start-up, before any window exists.
void InitXmlLanguage(const QString& path);
// Entry id of the current table; "#<id>" outside it or before a table exists.
QString LoadStringFromID(int id);
// Destroys the current table, when one exists.
void UnInitXmlLanguage();
