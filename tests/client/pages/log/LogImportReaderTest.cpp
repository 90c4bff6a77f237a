// Log entries read from XML: the fields by element name, the document element and the
// element that ends the entries, and the files that must give nothing (not well-formed, too
// large, too deep, entity bombs) without a crash.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include "VNLogBaseClass.h"
#include "VNLogImportReader.h"

namespace {

// Each record as "user|group|device|channel|type|time|details".
QStringList readRows(const QByteArray& xml, bool deviceNames, bool* accepted = nullptr)
{
    // The reader allocates the records and the caller owns them; they are freed below once their
    // fields are copied into rows.
    QList<VNLogBaseClass*> logs;
    const bool ok = VNLogImportReader::read(xml, deviceNames, &logs);
    if (accepted != nullptr) *accepted = ok;
    QStringList rows;
    for (VNLogBaseClass* log : logs) {
        // Empty fields still leave their separators, so an entry with no fields reads as six bars,
        // "||||||".
        rows << QStringList{log->UserName, log->GroupName, log->DeviceName, log->ChannelName,
                            log->TypeText, log->HappenTime, log->DetailText}.join(QLatin1Char('|'));
    }
    qDeleteAll(logs);
    return rows;
}

// Besides the known fields it holds an attribute and an unknown element, which must leave no
// trace, and a nested element in Content whose text is kept: "motion on 1".
const QByteArray kFullEntry =
    "<Log a=\"ignored\"><HappenTime>2026-03-01 10:00:00</HappenTime><Content>motion <b>on</b> 1</Content>"
    "<UserName>admin</UserName><GroupName>Yard</GroupName><GroupChannelName>CH1</GroupChannelName>"
    "<Type>Motion</Type><Extra>x</Extra></Log>";

TEST(LogImportReader, EntriesOfWellFormedFiles)
{
    const struct {
        const char* name;
        QByteArray xml;
        bool deviceNames;
        // With deviceNames set, "Yard" moves from the second place to the third and the group name
        // stays empty.
        QStringList rows;
    } cases[] = {
        {"all fields, then an empty entry", "<Logs>" + kFullEntry + "<Log/></Logs>", false,
         {"admin|Yard||CH1|Motion|2026-03-01 10:00:00|motion on 1", "||||||"}},
        {"group name into the device name", "<Logs>" + kFullEntry + "</Logs>", true,
         {"admin||Yard|CH1|Motion|2026-03-01 10:00:00|motion on 1"}},
        {"a comment is skipped, another element ends the entries",
         "<Logs><Log><Type>a</Type></Log><!-- c --><Log><Type>b</Type></Log><Entry/><Log><Type>c</Type></Log></Logs>",
         false, {"||||a||", "||||b||"}},
        {"the later of two equal elements wins", "<Logs><Log><Type>a</Type><Type>b</Type></Log></Logs>", false,
         {"||||b||"}},
        {"element names are compared with their case", "<logs><Log><Type>a</Type></Log></logs>", false, {}},
        {"another document element", "<Other><Log/></Other>", false, {}},
        {"text around the entries", "<?xml version=\"1.0\"?>\n<Logs>\n  text\n  <Log>\n</Log>\n</Logs>\n", false,
         {"||||||"}},
    };
    for (const auto& c : cases) {
        bool accepted = false;
        EXPECT_EQ(readRows(c.xml, c.deviceNames, &accepted), c.rows) << c.name;
        // A foreign document element, or "logs" in lower case, counts as accepted with no rows.
        // That differs from a refusal, which returns false.
        EXPECT_TRUE(accepted) << c.name;
    }
}

TEST(LogImportReader, AnEntryWithAThousandChildrenKeepsItsFields)
{
    QByteArray xml = "<Logs><Log>";
    // The children are named Noise0 to Noise999, no two alike, and the field sought comes after
    // them all.
    for (int i = 0; i < 1000; ++i) xml += "<Noise" + QByteArray::number(i) + ">n</Noise" + QByteArray::number(i) + ">";
    xml += "<Type>t</Type></Log></Logs>";
    EXPECT_EQ(readRows(xml, false), (QStringList{"||||t||"}));
}

TEST(LogImportReader, RefusedFilesGiveNothing)
{
    // 200000 opened elements, none closed; the nesting has to be refused without using up the
    // stack.
    QByteArray deep;
    for (int i = 0; i < 200000; ++i) deep += "<Logs>";
    QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE Logs [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    const char* names = "bcdefghij";
    // Each entity refers ten times to the one before: b is 10 copies of a, c is 100, and j, the
    // ninth, is 10 to the power of 9. A few hundred bytes of input would expand to gigabytes.
    for (int i = 0; names[i] != 0; ++i) {
        const char prev = i == 0 ? 'a' : names[i - 1];
        QByteArray refs;
        for (int k = 0; k < 10; ++k) refs += QByteArray("&") + prev + ";";
        bomb += QByteArray("<!ENTITY ") + names[i] + " \"" + refs + "\">";
    }
    bomb += "]><Logs><Log><Type>&j;</Type></Log></Logs>";
    QByteArray large = "<Logs>";
    // The padding alone is kMaxBytes long, so the 13 bytes of tags put the document over the
    // limit. It is well-formed, which leaves its size as the reason for the refusal.
    large += QByteArray(int(VNLogImportReader::kMaxBytes), ' ');
    large += "</Logs>";

    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"unclosed", "<Logs><Log><Type>a</Type></Log>"},
        {"empty", ""},
        {"not XML", "\x01\x02garbage"},
        {"too deep", deep},
        {"entity expansion", bomb},
        {"too large", large},
    };
    for (const auto& c : cases) {
        bool accepted = true;
        // The unclosed file has one complete entry before its end; that entry must not come out
        // either, as a refusal gives no partial result.
        EXPECT_TRUE(readRows(c.xml, false, &accepted).isEmpty()) << c.name;
        EXPECT_FALSE(accepted) << c.name;
    }
}

}  // namespace
