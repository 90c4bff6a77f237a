#pragma once

#include <QString>

class QTranslator;

// The interface languages: each language number (one bit) has a three-letter code that names
// its string-table file, and some also name Qt's own catalogue for Qt's built-in texts. The
// start-up uses these to pick the string table and the translator before any window exists.
class LanguageTable
{
public:
    // The code of a language number; a number not in the table (two bits, 1024, 0) gives
    // "ENU".
    static QString codeForNumber(quint32 number);
    // The base name of Qt's catalogue for a code ("qt_de"), or "" when Qt has none for it.
    static QString qtCatalogueFor(const QString& code);
    // exeDir + "/Language/" + code + ".xml".
    static QString stringTablePath(const QString& exeDir, const QString& code);
    // Loads the code's Qt catalogue into translator, looking beside the executable first and
    // then in qtTranslationsDir (Qt's own translations folder when empty). Returns the file
    // that was loaded, or "" when the code has no catalogue or none loads; the caller installs
    // the translator either way.
    static QString loadQtCatalogue(QTranslator& translator, const QString& code, const QString& exeDir,
                                   const QString& qtTranslationsDir = QString());
};
