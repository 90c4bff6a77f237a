// Picture playback off any device: the page requests and the parsing of the device's
// answers, the grid of thumbnails with their labels and selection, saving a picture into
// the capture folder, and the picture tile.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <iterator>

#include "FileSearch.h"
#include "GlobalArg.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNFacePicWidget.h"
#include "VNPicOperateObj.h"
#include "VNPicPlayBackWidget.h"
#include "VNPlayBackImageWidget.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "TestParts.h"

namespace {

// A home of the test's own, taken before anything builds the settings object.
class PicturesHome : public ::testing::Environment {
public:
    // The order matters: HOME must point to the temporary folder before the executable path is set
    // and the settings are reopened, or the settings could be read from the user's own home. The
    // old value is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        GlobalArg::initFromExecutable(m_home.path() + QStringLiteral("/VnClient"));
        VNAppSettingItemBase::reopenSettings();
    }
    void TearDown() override
    {
        VNAppSettingItemBase::reopenSettings();
        qputenv("HOME", m_oldHome);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

VN_TEST_ENVIRONMENT(new PicturesHome);

// Encodes a one-colour picture in memory through a buffer that writes into the returned array.
// JPEG is lossy, so tests that check drawn colours compare with a tolerance instead of exact
// values.
QByteArray jpeg(const QColor& colour, int width = 32, int height = 24)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Builds one entry as the device's answer carries it: the file as Base64 text, the channel counted
// from 0, and the time as an array such as [24,5,17,8,30,0].
QJsonObject picture(int channel, const QJsonArray& time, const QByteArray& file = jpeg(Qt::red))
{
    return QJsonObject{{"Image", QString::fromLatin1(file.toBase64())}, {"Channel", channel}, {"Time", time}};
}

// Gives an empty string both when there is no popup and when it is hidden, so a test that expects
// a message must make sure its expected text isn't empty.
QString toastText()
{
    Widget_Popup* popup = Msg()->popup();
    return popup != nullptr && popup->isVisible() ? popup->text() : QString();
}

// Replaces the current message with "-", so that a later check can't pass on a text left over from
// an earlier save.
void clearToast()
{
    *Msg() << ToastKind::Success << QStringLiteral("-");
}

TEST(PictureRequests, APageAsksForItsThirtyPictures)
{
    VNPicOperateObj pictures;
    // The last argument is the device; null lets the requests be built and read without one.
    pictures.SetPicPlayBackParam("2024-05-17 00:00:00", "2024-05-17 23:59:59", QJsonArray{0, 3}, 0xFFFFFFFFull,
                                 nullptr);
    const QJsonObject first = QJsonDocument::fromJson(pictures.pageRequest(0)).object();
    EXPECT_EQ(first.value("msgType").toString(), "PIC_getPicture");
    const QJsonObject data = first.value("data").toObject();
    EXPECT_EQ(data.value("MsgId").toString(), "PicPlayBack");
    EXPECT_EQ(data.value("StartTime").toString(), "2024-05-17 00:00:00");
    EXPECT_EQ(data.value("EndTime").toString(), "2024-05-17 23:59:59");
    EXPECT_EQ(data.value("Channel").toArray(), (QJsonArray{0, 3}));
    EXPECT_EQ(data.value("PicStartIndex").toInt(), 0);
    // Page n runs from n * 30 to n * 30 + 30, so page 0 gives 0 and 30, and page 2 below gives 60
    // and 90. The end is the start of the next page.
    EXPECT_EQ(data.value("PicEndIndex").toInt(), 30);
    // Checked in the raw text because 4294967295 doesn't fit an int and the digits themselves
    // matter: a form with an exponent or a negative number would fail here.
    EXPECT_TRUE(pictures.pageRequest(0).contains("\"TypeBits\":4294967295"));
    EXPECT_FALSE(pictures.pageRequest(0).contains('\n'));

    const QJsonObject third = QJsonDocument::fromJson(pictures.pageRequest(2)).object().value("data").toObject();
    EXPECT_EQ(third.value("PicStartIndex").toInt(), 60);
    EXPECT_EQ(third.value("PicEndIndex").toInt(), 90);
    // Without a device nothing is sent, and nothing breaks.
    pictures.getPlayBackPicForPage(1);
}

// Every answer text, good and bad, with what the object makes of it after an accepted
// answer of 61 pictures and one picture on the page.
TEST(PictureRequests, OnlyASuccessfulPictureAnswerIsTaken)
{
    const char* const kGood =
        R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Result":0,"Count":61,"Picture":[{"Channel":0}]}})";
    // The table separates three outcomes. Text that can't be parsed leaves total and list alone;
    // parsed JSON that isn't a successful picture answer empties the list but keeps the total and
    // stays silent; an accepted answer replaces both and signals. A count that is missing,
    // negative, not a number or too large for an int becomes 0.
    const struct {
        const char* name;
        QByteArray text;
        bool signalled;
        int total;     // the total after the answer
        int pictures;  // the list after the answer; -1: unchanged
    } cases[] = {
        {"not JSON", "{\"msgType\":", false, 61, -1},
        {"empty text", "", false, 61, -1},
        {"a JSON array", "[1,2]", false, 61, 0},
        {"Result as text", R"({"msgType":"PIC_getPicture","data":{"Result":"0","Count":5}})", false, 61, 0},
        {"Result 1", R"({"msgType":"PIC_getPicture","data":{"Result":1,"Count":5}})", false, 61, 0},
        {"no Result", R"({"msgType":"PIC_getPicture","data":{"Count":5}})", false, 61, 0},
        {"another type", R"({"msgType":"pic_getpicture","data":{"Result":0,"Count":5}})", false, 61, 0},
        {"no type", R"({"data":{"Result":0,"Count":5}})", false, 61, 0},
        {"count 0, no pictures", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":0,"Picture":[]}})", true, 0, 0},
        {"count missing", R"({"msgType":"PIC_getPicture","data":{"Result":0}})", true, 0, 0},
        {"count negative", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":-7}})", true, 0, 0},
        {"count beyond int", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":4294967296}})", true, 0, 0},
        {"count as text", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":"12"}})", true, 0, 0},
        {"Picture not an array", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":3,"Picture":{}}})", true, 3, 0},
        {"entries not objects", R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":3,"Picture":[1,"x",{"Channel":2}]}})",
         true, 3, 3},
        {"text after a NUL", QByteArray(kGood) + QByteArray("\0garbage", 8), true, 61, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VNPicOperateObj pictures;
        // Each case starts from a new object with a known state, 61 pictures in total and one on
        // the page, so that "kept", "emptied" and "replaced" can be told apart.
        pictures.ParseJsonData(kGood, int(qstrlen(kGood)));
        ASSERT_EQ(pictures.m_nPicTotal, 61);
        ASSERT_EQ(pictures.m_lstPicture.size(), 1);
        // The spies are made after the first answer, so its signals aren't counted and the
        // expected number is 1 or 0.
        QSignalSpy counted(&pictures, &VNPicOperateObj::updatePicPageCountReq);
        QSignalSpy paged(&pictures, &VNPicOperateObj::updatePlayBackPicForPageReq);
        pictures.ParseJsonData(c.text.constData(), c.text.size());
        EXPECT_EQ(counted.count(), c.signalled ? 1 : 0);
        EXPECT_EQ(paged.count(), c.signalled ? 1 : 0);
        // The recorded arguments exist only if the signal came; reading them without this
        // condition would go past the end of an empty list.
        if (c.signalled) EXPECT_EQ(counted.at(0).at(0).toInt(), c.total);
        EXPECT_EQ(pictures.m_nPicTotal, c.total);
        // The -1 stands for the one picture of the first answer: "not JSON" must still show 1,
        // while "a JSON array" must show 0.
        EXPECT_EQ(pictures.m_lstPicture.size(), c.pictures < 0 ? 1 : c.pictures);
    }
    // An entry that isn't an object becomes an empty object instead of being dropped, so the list
    // keeps the positions of the answer: 7 gives an empty entry 0, and channel 4 stays at entry 1.
    VNPicOperateObj pictures;
    const QByteArray mixed = R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":2,"Picture":[7,{"Channel":4}]}})";
    pictures.ParseJsonData(mixed.constData(), mixed.size());
    ASSERT_EQ(pictures.m_lstPicture.size(), 2);
    EXPECT_TRUE(pictures.m_lstPicture.at(0).isEmpty());
    EXPECT_EQ(pictures.m_lstPicture.at(1).value("Channel").toInt(), 4);
}

class PictureGrid : public ::testing::Test {
protected:
    // Every test gets its own picture folder and starts with capture type 0. The grid is a member
    // and so is built before this runs, which means the values set here must be read when a
    // picture is saved, not when the grid is made.
    void SetUp() override
    {
        ASSERT_TRUE(captures.isValid());
        settings = Model_ServiceLocator::getSettings();
        ASSERT_NE(settings, nullptr);
        Model_ServiceLocator::vn_nLoginType = 0;
        settings->filePicture.setValue(captures.path() + QStringLiteral("/pictures"));
        settings->fileCaptureType.setValue(0);
    }

    // Saved pictures go into this subfolder of the configured picture folder. SetUp doesn't create
    // it; saving does.
    QString downloadFolder() const { return captures.path() + QStringLiteral("/pictures/Download Capture"); }

    QTemporaryDir captures;
    VNAppSettings* settings = nullptr;
    VNPicPlayBackWidget grid;
};

TEST_F(PictureGrid, ThumbnailsShowTimeAndChannelAndTheFirstIsSelected)
{
    QSignalSpy finished(&grid, &VNPicPlayBackWidget::addPicPlayBackFinish);
    // One ordinary entry, one with two surplus time fields and bytes that aren't a picture, and
    // one whose time is too short. None of them may be left out, since the thumbnails must match
    // the page's entries.
    grid.AddPlayBackPicWidget({picture(0, QJsonArray{24, 5, 17, 8, 30, 0}),
                               picture(15, QJsonArray{24, 12, 31, 23, 59, 58, 99, 100}, "not a picture"),
                               picture(3, QJsonArray{24, 5})});
    // The signal comes once for the whole page, not once for each of its three pictures.
    EXPECT_EQ(finished.count(), 1);
    const QList<VNPlayBackImageWidget*> shown = grid.thumbnails();
    ASSERT_EQ(shown.size(), 3);
    // Channels count from 0 but are shown from 1, so 15 becomes [CH16]. The year 24 becomes 2024,
    // fields after the sixth are ignored, and a time with only two fields leaves its label empty.
    // The short time doesn't affect the image.
    const struct {
        QString time;
        QString channel;
        bool image;
    } expected[] = {{"2024-05-17 08-30-00", "[CH1]", true},
                    {"2024-12-31 23-59-58", "[CH16]", false},
                    {"", "[CH4]", true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The labels are found by their text, so the check doesn't depend on their names or on the
        // order in which the thumbnail creates them.
        const QList<QLabel*> labels = shown[i]->findChildren<QLabel*>();
        QStringList texts;
        for (QLabel* label : labels) texts << label->text();
        EXPECT_TRUE(texts.contains(expected[i].channel)) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(expected[i].time)) << texts.join('|').toStdString();
        EXPECT_EQ(shown[i]->pictureArea()->hasImage(), expected[i].image);
        EXPECT_EQ(shown[i]->size(), QSize(154, 196));
        EXPECT_EQ(shown[i]->downloadButton()->pos(), QPoint(104, 126));
    }
    // The selection is static, one for all thumbnails, so choosing one must also take the border
    // from the one chosen before. Both sides are checked through the style sheet colours.
    EXPECT_EQ(VNPlayBackImageWidget::selected(), shown[0]);
    EXPECT_TRUE(shown[0]->styleSheet().contains("#336ed3"));
    EXPECT_TRUE(shown[1]->styleSheet().contains("#f5f7f8"));

    // A right press changes nothing; a left press moves the border.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the selection can be checked at once
    // without running an event loop.
    QCoreApplication::sendEvent(shown[2], &right);
    EXPECT_EQ(VNPlayBackImageWidget::selected(), shown[0]);
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(shown[2], &left);
    EXPECT_EQ(VNPlayBackImageWidget::selected(), shown[2]);
    EXPECT_TRUE(shown[0]->styleSheet().contains("#f5f7f8"));
    EXPECT_TRUE(shown[2]->styleSheet().contains("#336ed3"));

    // The next page replaces them all; an empty one selects nothing and still finishes.
    grid.AddPlayBackPicWidget({});
    EXPECT_EQ(finished.count(), 2);
    EXPECT_TRUE(grid.thumbnails().isEmpty());
    // The selected thumbnail belonged to the replaced page, so the shared pointer must be cleared
    // or it would point to a widget no longer in the grid.
    EXPECT_EQ(VNPlayBackImageWidget::selected(), nullptr);
}

TEST_F(PictureGrid, SavingWritesTheConfiguredFormatNamedByThePictureTime)
{
    // The second entry starts like a PNG but can't be decoded; it is used at the end for the save
    // that must fail.
    grid.AddPlayBackPicWidget({picture(0, QJsonArray{24, 5, 17, 8, 30, 0}, jpeg(Qt::blue, 40, 30)),
                               picture(1, QJsonArray{24, 5, 17, 8, 30, 1}, QByteArray("\x89PNG broken"))});
    const QList<VNPlayBackImageWidget*> shown = grid.thumbnails();
    ASSERT_EQ(shown.size(), 2);
    VNPlayBackImageWidget* good = shown[0];
    // The same thumbnail is saved under each type, so the format must be read from the settings at
    // every click. Type 0 writes JPEG, 1 BMP and 2 PNG.
    for (int type : {0, 2, 1}) {
        SCOPED_TRACE(type);
        settings->fileCaptureType.setValue(type);
        const QString suffix = type == 0 ? ".jpg" : type == 1 ? ".bmp" : ".png";
        const QString format = type == 0 ? "jpeg" : type == 1 ? "bmp" : "png";
        good->downloadButton()->click();
        const QString path = good->savedPath();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).path(), downloadFolder());
        const QString name = QFileInfo(path).fileName();
        // The name is the picture's own time followed by a further part that varies, which is why
        // only its start and its suffix are compared.
        EXPECT_TRUE(name.startsWith("2024_05_17_08_30_00_")) << name.toStdString();
        EXPECT_TRUE(name.endsWith(suffix)) << name.toStdString();
        // Reads the file back, since a suffix alone doesn't prove the encoding. The size must be
        // the picture's 40 by 30, not that of the thumbnail.
        QImageReader reader(path);
        EXPECT_EQ(QString::fromLatin1(reader.format()), format);
        EXPECT_EQ(reader.read().size(), QSize(40, 30));
        EXPECT_EQ(toastText(), path);
    }
    // Twice in a row: two files that differ in the millisecond part.
    const QString before = good->savedPath();
    // Without the pause both saves could fall into the same millisecond and get the same name.
    QThread::msleep(3);
    good->DownLoadPic();
    EXPECT_NE(good->savedPath(), before);
    // Three files from the loop, one for each format, and one from the repeated save, again a BMP
    // because type 1 came last.
    EXPECT_EQ(QDir(downloadFolder()).entryList(QDir::Files).size(), 4);

    clearToast();
    shown[1]->DownLoadPic();
    // Saving selects the thumbnail even when the save fails: until here the first one was
    // selected.
    EXPECT_EQ(VNPlayBackImageWidget::selected(), shown[1]);
    EXPECT_TRUE(shown[1]->savedPath().isEmpty());
    EXPECT_EQ(toastText(), LoadStringFromID(1223));
    // Still four files, so the failed save left no empty or partial one behind.
    EXPECT_EQ(QDir(downloadFolder()).entryList(QDir::Files).size(), 4);
}

TEST_F(PictureGrid, AFolderThatCannotBeMadeFailsTheSave)
{
    // An ordinary file stands where the picture folder should be, so no subfolder can be made
    // beneath it, whatever rights the test runs with.
    QFile blocker(captures.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->filePicture.setValue(blocker.fileName());
    grid.AddPlayBackPicWidget({picture(0, QJsonArray{24, 5, 17, 8, 30, 0})});
    clearToast();
    grid.thumbnails().at(0)->DownLoadPic();
    EXPECT_TRUE(grid.thumbnails().at(0)->savedPath().isEmpty());
    // Refused with the download folder's own refusal, which names the folder and the reason.
    const QString refusal = FileSearch::folderRefusal(blocker.fileName() + QStringLiteral("/Download Capture"));
    // Needed beside the comparison below: if the refusal were empty, it would equal the empty text
    // of a missing popup and the test would pass without a message.
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(toastText(), refusal);
}

// Each thumbnail keeps the bytes its "Image" text gives, whatever the text's padding, line
// breaks or stray characters: the same bytes Qt's Base64 reading gives.
TEST(PictureImageText, EveryImageTextGivesTheBytesItsBase64Holds)
{
    const QByteArray bytes = jpeg(Qt::blue, 40, 30);
    // Bytes of full length, one less and two less cover the three possible endings of Base64: no
    // padding, one "=" and two. After them come missing padding, a line break after 76 characters,
    // stray characters inside and spaces at the end. The last three hold no whole byte; "A", for
    // instance, carries only six bits.
    const QString texts[] = {
        QString::fromLatin1(bytes.toBase64()),
        QString::fromLatin1(bytes.left(bytes.size() - 1).toBase64()),
        QString::fromLatin1(bytes.left(bytes.size() - 2).toBase64()),
        QString::fromLatin1(bytes.left(bytes.size() - 1).toBase64(QByteArray::OmitTrailingEquals)),
        QString::fromLatin1(bytes.toBase64()).insert(76, QLatin1Char('\n')),
        QString::fromLatin1(bytes.toBase64()).insert(8, QStringLiteral("!!!!")),
        QString::fromLatin1(bytes.toBase64()) + QStringLiteral("    "),
        QStringLiteral("===="),
        QStringLiteral("A"),
        QString(),
    };
    VNPicPlayBackWidget grid;
    QList<QJsonObject> page;
    for (const QString& text : texts) {
        page.append(QJsonObject{{"Image", text}, {"Channel", 0}, {"Time", QJsonArray{24, 5, 17, 8, 30, 0}}});
    }
    grid.AddPlayBackPicWidget(page);
    const QList<VNPlayBackImageWidget*> shown = grid.thumbnails();
    // Texts that give no bytes still get a thumbnail, and this must hold before the loop below
    // pairs thumbnails and texts by index.
    ASSERT_EQ(shown.size(), int(std::size(texts)));
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->pictureArea()->picture(), QByteArray::fromBase64(texts[i].toLatin1())) << i;
    }
}

TEST(PictureTile, DrawsTheDecodedPictureStretchedAndNothingForBadBytes)
{
    // Rendered without the widget's background, so only the tile's own drawing shows.
    VNFacePicWidget tile;
    // The tile is 60 by 40 and the picture square, so the far corner shows whether it is
    // stretched: with its proportions kept it would be 40 by 40 and, if centred, leave that corner
    // black.
    tile.resize(60, 40);
    tile.setPicture(jpeg(Qt::green, 8, 8));
    EXPECT_TRUE(tile.hasImage());
    QImage shot(tile.size(), QImage::Format_RGB32);
    shot.fill(Qt::black);
    tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor corner = shot.pixelColor(59, 39);
    // Limits rather than exact values, because JPEG coding may shift pure green slightly.
    EXPECT_GT(corner.green(), 200);
    EXPECT_LT(corner.red(), 60);

    // The tile still holds the green picture when the first bad bytes arrive, so this also shows
    // that a failed decode removes the old image instead of leaving it on screen.
    for (const QByteArray& bad : {QByteArray(), QByteArray("garbage")}) {
        tile.setPicture(bad);
        EXPECT_FALSE(tile.hasImage());
        // Drawing nothing leaves the image as it was, so it must be black again before each render
        // or the earlier green would remain.
        shot.fill(Qt::black);
        tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(shot.pixelColor(30, 20), QColor(Qt::black));
    }
    // With the play mark an empty tile is filled dark.
    tile.setPicture(QByteArray());
    tile.setPlayMark(true);
    tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shot.pixelColor(30, 20), QColor(18, 27, 35));
}

// A camera picture much larger than its tile: each quadrant's colour lands in the same
// quadrant of the tile, before and after the tile grows; grown to the picture's own size the
// tile shows the picture's fine detail (a 4-pixel line) again; the bytes stay as they came.
TEST(PictureTile, ALargePictureDrawsWholeAtEveryTileSize)
{
    QImage picture(1280, 720, QImage::Format_RGB32);
    const QColor quadrants[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int q = 0; q < 4; ++q) {
        // q % 2 picks the column and q / 2 the row: q = 1 starts at (640, 0), q = 2 at (0, 360)
        // and q = 3 at (640, 360).
        const QRect part(q % 2 * 640, q / 2 * 360, 640, 360);
        // QRect's bottom and right are the last rows and columns inside the rectangle, 359 and 639
        // for the first quadrant, hence "<=".
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) picture.setPixelColor(x, y, quadrants[q]);
        }
    }
    for (int y = 0; y < 720; ++y) {
        // Columns 638 to 641, a black line across the border between the left and right quadrants.
        for (int x = 638; x < 642; ++x) picture.setPixelColor(x, y, Qt::black);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 90);

    VNFacePicWidget tile;
    tile.resize(154, 150);
    tile.setPicture(bytes);
    ASSERT_TRUE(tile.hasImage());
    // The tile grows past the picture's own size and then shrinks to 40 by 30, so every step must
    // draw correctly whatever size was shown before.
    for (QSize size : {QSize(154, 150), QSize(600, 400), QSize(1600, 900), QSize(40, 30)}) {
        SCOPED_TRACE(size.width());
        tile.resize(size);
        QImage shot(size, QImage::Format_RGB32);
        shot.fill(Qt::black);
        tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int q = 0; q < 4; ++q) {
            // The middle of each quadrant, far from the borders and the black line. For 154 by
            // 150, q = 0 gives (38, 37) and q = 3 gives (38 + 77, 37 + 75) = (115, 112).
            const QPoint at(size.width() / 4 + q % 2 * size.width() / 2, size.height() / 4 + q / 2 * size.height() / 2);
            const QColor got = shot.pixelColor(at);
            const QColor want = quadrants[q];
            // The differences of the three channels are added up; the limit of 60 allows for JPEG
            // loss and scaling but not for a neighbouring quadrant's colour.
            EXPECT_LT(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                          std::abs(got.blue() - want.blue()),
                      60)
                << q;
        }
    }
    // The tile comes from 40 by 30, where one pixel covers 32 picture columns and a 4-pixel line
    // is almost lost. Enlarging that small image wouldn't bring the line back, so the tile has to
    // draw from the full picture again.
    tile.resize(1280, 720);
    QImage shot(tile.size(), QImage::Format_RGB32);
    tile.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    // Column 640 lies on the line, and row 180 in the upper half between red and green. Their grey
    // values are about 87 and 127, so a value below 60 can only come from the line.
    EXPECT_LT(qGray(shot.pixel(640, 180)), 60);
    EXPECT_EQ(tile.picture(), bytes);
    EXPECT_EQ(QImage::fromData(tile.picture()).size(), QSize(1280, 720));
}

}  // namespace
