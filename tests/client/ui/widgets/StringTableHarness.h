#pragma once

#include <QByteArray>
#include <QStringList>

#include <ostream>

// Reads a language file held in memory through the same reader the client uses for files;
// the unit tests and the fuzz test both go through here.
QStringList readStringTable(const QByteArray& xml);

// Failures print texts as the operator would read them.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
