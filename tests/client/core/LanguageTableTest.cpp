// Language numbers to string-table files and Qt's own catalogues.
#include "LanguageTable.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// Pins down how a language number becomes a code, a code becomes a string-table path and a Qt
// catalogue name, and how that catalogue gets into a QTranslator. The first three tests compare
// plain lookups with fixed tables. The fixture tests then pass loadQtCatalogue an executable
// folder and a Qt folder and use the returned path to tell which one was used. The executable's
// folder is tried first and Qt's second, and an empty path means nothing was loaded. Qt's own
// translations must be installed for these tests to pass.
TEST(LanguageTable, NumbersGiveCodesAndUnknownNumbersGiveEnu)
{
    // Known numbers are single bits, but the lookup is by the whole number: 3 is 1 and 2 together
    // and still gives ENU, not CHS. 1024 is the gap between 512 and 2048.
    const struct
    {
        quint32 number;
        const char* code;
    } cases[] = {{1, "ENU"},        {2, "CHS"},        {4, "RUS"},         {8, "DEU"},        {16, "UKA"},
                 {32, "ITA"},       {64, "ELL"},       {128, "PLK"},       {256, "FRA"},      {512, "ESN"},
                 {2048, "KOR"},     {4096, "TUR"},     {8192, "PTB"},      {16384, "PTG"},    {32768, "HOL"},
                 {65536, "CHT"},    {131072, "JPN"},   {262144, "BRG"},    {524288, "HUN"},   {1048576, "ARA"},
                 {3, "ENU"},        {1024, "ENU"},     {0, "ENU"},         {0x80000000u, "ENU"}, {0xFFFFFFFFu, "ENU"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageTable::codeForNumber(c.number), QString::fromLatin1(c.code)) << c.number;
    }
}

TEST(LanguageTable, CodesNameQtCataloguesThatExist)
{
    // An empty catalogue is the expected answer both for codes in use without one, such as ELL,
    // and for unknown or empty codes.
    const struct
    {
        const char* code;
        const char* catalogue;
    } cases[] = {{"ENU", ""},      {"CHS", "qt_zh_CN"}, {"RUS", "qt_ru"}, {"DEU", "qt_de"}, {"UKA", "qt_uk"},
                 {"ITA", "qt_it"}, {"ELL", ""},         {"PLK", "qt_pl"}, {"FRA", "qt_fr"}, {"ESN", "qt_es"},
                 {"KOR", "qt_ko"}, {"TUR", ""},         {"ARA", ""},      {"XYZ", ""},      {"", ""}};
    const QDir qtDir(QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    for (const auto& c : cases) {
        const QString name = LanguageTable::qtCatalogueFor(QString::fromLatin1(c.code));
        EXPECT_EQ(name, QString::fromLatin1(c.catalogue)) << c.code;
        if (!name.isEmpty()) {
            EXPECT_TRUE(qtDir.exists(name + QStringLiteral(".qm"))) << name.toStdString();
        }
    }
}

TEST(LanguageTable, StringTablePathIsUnderLanguageBesideTheExecutable)
{
    EXPECT_EQ(LanguageTable::stringTablePath(QStringLiteral("/opt/vn/bin"), QStringLiteral("DEU")),
              QStringLiteral("/opt/vn/bin/Language/DEU.xml"));
}

// Each test gets a new fixture object and so two fresh folders; files copied by one test are not
// there for the next. m_emptyDir stands in for Qt's folder where the second lookup has to fail.
class QtCatalogue : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_exeDir.isValid());
        ASSERT_TRUE(m_emptyDir.isValid());
    }
    QTemporaryDir m_exeDir;
    QTemporaryDir m_emptyDir;
    const QString m_qtDir = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
};

TEST_F(QtCatalogue, BesideTheExecutableComesFirst)
{
    // qt_it.qm names the catalogues of Qt's modules, which must lie beside it.
    const QStringList files = QDir(m_qtDir).entryList({QStringLiteral("qt*_it.qm")}, QDir::Files);
    // A missing folder gives an empty list, and the loop below would then copy nothing without
    // failing.
    ASSERT_TRUE(files.contains(QStringLiteral("qt_it.qm")));
    for (const QString& name : files) {
        ASSERT_TRUE(QFile::copy(m_qtDir + QLatin1Char('/') + name, m_exeDir.filePath(name)));
    }
    QTranslator translator;
    // Both folders hold qt_it.qm here, so only the returned path shows which one won.
    EXPECT_EQ(LanguageTable::loadQtCatalogue(translator, QStringLiteral("ITA"), m_exeDir.path(), m_qtDir),
              m_exeDir.filePath(QStringLiteral("qt_it.qm")));
    EXPECT_FALSE(translator.isEmpty());
}

TEST_F(QtCatalogue, QtsFolderWhenNoneBesideTheExecutable)
{
    for (const char* code : {"UKA", "ESN", "ITA"}) {
        // A new translator for each code, so that isEmpty cannot pass on what an earlier round
        // loaded.
        QTranslator translator;
        // The Qt folder is left out, which checks that it defaults to Qt's translations path.
        const QString loaded = LanguageTable::loadQtCatalogue(translator, QString::fromLatin1(code), m_exeDir.path());
        EXPECT_EQ(loaded, m_qtDir + QLatin1Char('/') + LanguageTable::qtCatalogueFor(QString::fromLatin1(code)) +
                              QStringLiteral(".qm"))
            << code;
        EXPECT_FALSE(translator.isEmpty()) << code;
    }
}

TEST_F(QtCatalogue, NothingLoadsWithoutACatalogueOrAReadableFile)
{
    QTranslator translator;
    EXPECT_EQ(LanguageTable::loadQtCatalogue(translator, QStringLiteral("ELL"), m_exeDir.path(), m_qtDir), QString());
    EXPECT_EQ(LanguageTable::loadQtCatalogue(translator, QStringLiteral("ENU"), m_exeDir.path(), m_qtDir), QString());
    EXPECT_EQ(LanguageTable::loadQtCatalogue(translator, QStringLiteral("DEU"), m_exeDir.path(), m_emptyDir.path()),
              QString());
    EXPECT_TRUE(translator.isEmpty());

    // Only the catalogue's exact file counts, not a shorter name that Qt's own lookup would try.
    ASSERT_TRUE(QFile::copy(m_qtDir + QStringLiteral("/qtbase_de.qm"), m_exeDir.filePath(QStringLiteral("qt.qm"))));
    // For qt_de, Qt's lookup would cut the name at the underscore and take qt.qm, which is a
    // loadable catalogue here.
    EXPECT_EQ(LanguageTable::loadQtCatalogue(translator, QStringLiteral("DEU"), m_exeDir.path(), m_emptyDir.path()),
              QString());
    EXPECT_TRUE(translator.isEmpty());

    // A damaged file beside the executable does not hide Qt's own catalogue.
    QFile bad(m_exeDir.filePath(QStringLiteral("qt_de.qm")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a catalogue");
    bad.close();
    // This call does load, so it has to come after the isEmpty checks on the same translator.
    EXPECT_EQ(LanguageTable::loadQtCatalogue(translator, QStringLiteral("DEU"), m_exeDir.path(), m_qtDir),
              m_qtDir + QStringLiteral("/qt_de.qm"));
}

} // namespace
