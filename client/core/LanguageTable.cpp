/*
 * Maps interface language numbers to three-letter codes, string-table paths and Qt catalogues, all
 * from one constant table. A language number leads to a code, and that code then selects both the
 * XML path and the .qm file that loadQtCatalogue tries in two folders. Nothing is stored between
 * calls; the only thing changed is the caller's translator.
 */
#include "LanguageTable.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

struct LanguageRow
{
    // Compared as a whole number, not as a mask: 8 gives "DEU", while 3 matches neither row 1 nor
    // row 2.
    quint32 number;
    const char* code;
    const char* qtCatalogue; // nullptr: Qt has no catalogue for the language
};

// Italian, Spanish and Ukrainian take Qt's catalogues of their own languages; Qt has no Greek
// catalogue, so Greek keeps Qt's English texts.
constexpr LanguageRow kLanguages[] = {
    {1u, "ENU", nullptr},
    {2u, "CHS", "qt_zh_CN"},
    {4u, "RUS", "qt_ru"},
    {8u, "DEU", "qt_de"},
    {16u, "UKA", "qt_uk"},
    {32u, "ITA", "qt_it"},
    {64u, "ELL", nullptr},
    {128u, "PLK", "qt_pl"},
    {256u, "FRA", "qt_fr"},
    {512u, "ESN", "qt_es"},
    {2048u, "KOR", "qt_ko"},
    {4096u, "TUR", nullptr},
    {8192u, "PTB", nullptr},
    {16384u, "PTG", nullptr},
    {32768u, "HOL", nullptr},
    {65536u, "CHT", nullptr},
    {131072u, "JPN", nullptr},
    {262144u, "BRG", nullptr},
    {524288u, "HUN", nullptr},
    {1048576u, "ARA", nullptr},
};

// Also the first row's code, so a number that matches no row still yields a code from the table.
const char kDefaultCode[] = "ENU";

} // namespace

QString LanguageTable::codeForNumber(quint32 number)
{
    for (const LanguageRow& row : kLanguages) {
        if (row.number == number) {
            return QString::fromLatin1(row.code);
        }
    }
    return QString::fromLatin1(kDefaultCode);
}

QString LanguageTable::qtCatalogueFor(const QString& code)
{
    for (const LanguageRow& row : kLanguages) {
        // The comparison is case-sensitive: "DEU" finds "qt_de", "deu" finds nothing.
        if (code == QLatin1String(row.code)) {
            return row.qtCatalogue ? QString::fromLatin1(row.qtCatalogue) : QString();
        }
    }
    return QString();
}

QString LanguageTable::stringTablePath(const QString& exeDir, const QString& code)
{
    return exeDir + QStringLiteral("/Language/") + code + QStringLiteral(".xml");
}

QString LanguageTable::loadQtCatalogue(QTranslator& translator, const QString& code, const QString& exeDir,
                                       const QString& qtTranslationsDir)
{
    // An empty name covers both an unknown code and a row without a catalogue; the translator is
    // left untouched then.
    const QString name = qtCatalogueFor(code);
    if (name.isEmpty()) {
        return QString();
    }
    const QString qtDir =
        qtTranslationsDir.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : qtTranslationsDir;
    const QString fileName = name + QStringLiteral(".qm");
    for (const QString& dir : {exeDir, qtDir}) {
        // An empty folder would turn the path into "/qt_de.qm", at the root of the file system.
        if (dir.isEmpty()) {
            continue;
        }
        const QString path = dir + QLatin1Char('/') + fileName;
        // QTranslator::load would also try other suffixes of the name; only the exact file counts.
        if (QFileInfo(path).isFile() && translator.load(path)) {
            return path;
        }
    }
    return QString();
}
