#pragma once

// Failures print texts as the operator would read them. One definition for every test
// source: sources compiled together in one batch may not each define it.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
