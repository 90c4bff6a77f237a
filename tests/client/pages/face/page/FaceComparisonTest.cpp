// The comparison's records and the picture source dialog, without devices: what each way of
// adding a picture builds, how acknowledged pictures join the compare list, which files are
// read.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "AddOptionDialog.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "FaceComparison.h"
#include "FacePageDialogs.h"
#include "PageTestSupport.h"

namespace facepagetest {
namespace {

// A key holding null is not equal to a missing key when QJsonObjects are compared, so expected
// records spell out the null fields.
const QJsonValue kNull(QJsonValue::Null);

// Each case puts a builder's output beside the full record expected, so an extra or missing key
// fails as well. The number passed in comes back as "UIid", while the source's own "UUId" is not
// carried over. Local bytes are stored as base64: "jpeg" becomes "anBlZw==".
TEST(FaceComparisonRecords, EachWayOfAddingBuildsItsRecord)
{
    // "FaceImage" and "Image1" differ on purpose, so the expected "Image1" shows which of the two
    // was taken: here the "FaceImage" one.
    const QJsonObject snapped{{"FaceImage", "c25hcA=="}, {"Image1", "bGli"}, {"Feature", "ZnQ="},
                              {"FtVersion", 3},          {"MD5", "AB12"},   {"UUId", 9}};
    // Both pictures are present here too, but with "bFaceImage" false the expected record takes
    // "Image1". The missing "Feature", "FtVersion" and "MD5" have to turn into null.
    const QJsonObject library{{"bFaceImage", false}, {"FaceImage", "c25hcA=="}, {"Image1", "bGli"}, {"Id", 4}};
    const QJsonObject bare{{"UUId", 10}};

    struct Case {
        const char* name;
        QJsonObject built;
        QJsonObject expected;
    } cases[] = {
        {"local", FaceComparison::localRecord(QByteArray("jpeg"), 7),
         {{"Id", -1}, {"GrpId", 1}, {"Image1", "anBlZw=="}, {"UIid", 7}}},
        {"local unreadable", FaceComparison::localRecord(QByteArray(), 8),
         {{"Id", -1}, {"GrpId", 1}, {"Image1", ""}, {"UIid", 8}}},
        {"picked snap", FaceComparison::pickedRecord(snapped, 1),
         {{"Id", -1}, {"GrpId", 1}, {"Image1", "c25hcA=="}, {"Feature", "ZnQ="}, {"FtVersion", 3}, {"MD5", "AB12"},
          {"UIid", 1}}},
        // A library face brings its picture in "Image1"; what it lacks goes as null.
        {"picked library face", FaceComparison::pickedRecord(library, 2),
         {{"Id", -1}, {"GrpId", 1}, {"Image1", "bGli"}, {"Feature", kNull}, {"FtVersion", kNull}, {"MD5", kNull},
          {"UIid", 2}}},
        {"checked result", FaceComparison::resultRecord(snapped, 3),
         {{"Id", -1}, {"GrpId", 1}, {"Image1", "c25hcA=="}, {"Feature", "ZnQ="}, {"FtVersion", 3}, {"UIid", 3}}},
        {"checked result without picture", FaceComparison::resultRecord(bare, 4),
         {{"Id", -1}, {"GrpId", 1}, {"Image1", kNull}, {"Feature", kNull}, {"FtVersion", kNull}, {"UIid", 4}}},
        {"quick", FaceComparison::quickRecord(snapped), {{"Id", 0}, {"Image1", "c25hcA=="}, {"Feature", "ZnQ="}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected) << c.name;
    }

    // The records are picked by position, the local one (number 7) and the picked snap (number 1),
    // so a case inserted before them changes this request. "Count" follows the number of records,
    // and "FaceInfo" keeps their order.
    const QJsonObject upload =
        FaceComparison::uploadRequest({cases[0].built, cases[2].built}, QStringLiteral("Manual_Compare_VMS"));
    EXPECT_EQ(upload, (QJsonObject{{"msgType", "AI_addCompareFaces"},
                                   {"data", QJsonObject{{"MsgId", "Manual_Compare_VMS"},
                                                        {"Count", 2},
                                                        {"WithImage", 1},
                                                        {"WithFeature", 1},
                                                        {"FaceInfo", QJsonArray{cases[0].built, cases[2].built}}}}}));
    // Compared exactly, including the space after the last pattern.
    EXPECT_EQ(FaceComparison::localFileFilter(), QStringLiteral("*.jpg *.jpeg *.png "));
}

// Acknowledged pictures are appended; a re-sent one takes its own place and keeps its check
// mark. Removal and status changes find a picture by its number, not by bytes it may share
// with another picture; numberless records fall back to the "MD5".
TEST(FaceComparisonRecords, CompareListKeepsOneEntryPerPicture)
{
    // Arguments in order: the picture's number, its "MD5", whether it is uploaded, whether it is
    // checked.
    const auto rec = [](int uiId, const char* md5, bool upload, bool sel) {
        return QJsonObject{{"UIid", uiId}, {"MD5", md5}, {"bUpload", upload}, {"bSelOnUi", sel}};
    };
    QList<QJsonObject> list{rec(0, "AA", true, false), rec(1, "BB", false, true)};
    // Picture 1 arrives unchecked but was checked in the list, so it stays at index 1 with
    // "bUpload" now true and "bSelOnUi" still true. Picture 2 shares "AA" with picture 0 and is
    // appended all the same, since the number decides.
    FaceComparison::mergeAcknowledged(list, {rec(1, "BB", true, false), rec(2, "AA", true, false)});
    EXPECT_EQ(list, (QList<QJsonObject>{rec(0, "AA", true, false), rec(1, "BB", true, true), rec(2, "AA", true, false)}));

    EXPECT_TRUE(FaceComparison::sameRecord(rec(2, "AA", true, true), rec(2, "CC", false, false)));
    EXPECT_FALSE(FaceComparison::sameRecord(rec(0, "AA", true, true), rec(2, "AA", true, true)));
    // One record without a number is enough to fall back to the "MD5": "AA" matches picture 2's
    // "AA", while in the next line "AA" and "BB" differ.
    EXPECT_TRUE(FaceComparison::sameRecord(QJsonObject{{"MD5", "AA"}}, rec(2, "AA", true, true)));
    EXPECT_FALSE(FaceComparison::sameRecord(QJsonObject{{"MD5", "AA"}}, QJsonObject{{"MD5", "BB"}}));
}

TEST(FaceComparisonRecords, PictureFilesAreReadWholeUpToTheLimit)
{
    // The directory and the files written into it, two of them about as large as the limit, are
    // removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its bytes are on disk before
    // readPictureFile() opens it. The lambda returns a value, which rules out ASSERT_TRUE here.
    const auto write = [&](const char* name, const QByteArray& bytes, qint64 size = -1) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Stretches the single byte "x" to the wanted size without building that many bytes in
        // memory; -1 leaves the file as written.
        if (size >= 0) file.resize(size);
        return file.fileName();
    };
    // The expected size is 0 for an empty file, a missing one and a directory alike. A file of
    // exactly the limit is read whole; one byte more gives nothing, not a shortened picture.
    struct Case {
        QString path;
        int size;
    } cases[] = {
        {write("face.jpg", QByteArray("\xff\xd8 not really", 13)), 13},
        {write("empty.png", QByteArray()), 0},
        {dir.filePath(QStringLiteral("missing.jpg")), 0},
        {dir.path(), 0},
        {write("limit.jpg", "x", FaceComparison::kMaxPictureFileBytes), int(FaceComparison::kMaxPictureFileBytes)},
        {write("huge.jpg", "x", FaceComparison::kMaxPictureFileBytes + 1), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceComparison::readPictureFile(c.path).size(), c.size) << c.path.toStdString();
    }
}

// Both buttons end the dialog with result 1, told apart by the option; the frame's close
// button ends it otherwise and leaves no option.
TEST(AddOptionDialogTest, ButtonsChooseAndTheFrameCancels)
{
    facetest::ModalWatchdog watchdog;
    struct Case {
        const char* press;  // a button of the dialog, or the frame's close button
        int result;
        int option;
    } cases[] = {{"m_pBtnLocal", kResultFinished, 0},
                 {"m_pBtnCaptrue", kResultFinished, 1},
                 {"frame", kResultCancelled, AddOptionDialog::kNoOption}};
    for (const Case& c : cases) {
        auto* dialog = new AddOptionDialog(nullptr);
        // Checked before any press, so that kNoOption after the frame case means the option was
        // left alone. Each case has its own dialog, so no choice carries over.
        EXPECT_EQ(dialog->m_nOption, AddOptionDialog::kNoOption);
        EXPECT_EQ(dialog->findChild<QPushButton*>("m_pBtnLocal")->text(), pagetest::Text(791));
        EXPECT_EQ(dialog->findChild<QPushButton*>("m_pBtnCaptrue")->text(), pagetest::Text(792));
        Dialog_Base frame(dialog, pagetest::Text(628), nullptr, true, 0);
        // Registered before exec(), which blocks until the dialog ends. The handler runs inside
        // that call, so the locals it captures by reference are still alive.
        OnNextDialog([&](Dialog_Base* shown) {
            ASSERT_EQ(shown, &frame);
            // "frame" is a marker of this table and not an object name; it selects the tool button
            // in the frame's title bar.
            if (QLatin1String(c.press) == QLatin1String("frame")) {
                shown->getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"))->click();
            } else {
                dialog->findChild<QPushButton*>(QLatin1String(c.press))->click();
            }
        });
        EXPECT_EQ(frame.exec(), c.result) << c.press;
        // The result alone cannot tell the two buttons apart, so the option is compared too: 0
        // after "m_pBtnLocal", 1 after "m_pBtnCaptrue".
        EXPECT_EQ(dialog->m_nOption, c.option) << c.press;
    }
}

}  // namespace
}  // namespace facepagetest
