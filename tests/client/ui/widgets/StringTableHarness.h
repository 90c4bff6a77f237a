#pragma once

#include <QByteArray>
#include <QStringList>

#include <ostream>
#include "QtPrinters.h"

// Reads a language file held in memory through the same reader the client uses for files;
// the unit tests and the fuzz test both go through here.
QStringList readStringTable(const QByteArray& xml);

