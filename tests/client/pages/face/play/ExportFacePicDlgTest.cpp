// The face picture export: the files it writes from one chosen name, their format and the
// persons in them, the end messages for whole, partial and failed exports, the bar, a stop
// during the export, and the worker thread that never outlives the dialog.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QPointer>
#include <QProgressBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <thread>
#include <vector>

#include "DeviceItemTestSupport.h"
#include "Dialog_Base.h"
#include "LiveTestSupport.h"
#include "TestMedia.h"
#include "VNExportFacePicDlg.h"

namespace faceexporttest {

using livetest::LastToast;
using livetest::MarkToasts;

// Encodes the JPEG of one test person as a record carries it. The QByteArray takes its own copy of
// the bytes, so the vector may go out of scope on return.
QString Base64Face(int person)
{
    const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(person);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())).toBase64());
}

// A PNG of one colour, for pictures that are not JPEGs.
QString Base64Png(QRgb colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so it must be open before save and bytes must outlive
    // it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A PNG header that claims 60000 x 60000 pixels.
QString Base64HugePng()
{
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
    png += QByteArray::fromHex("0000EA600000EA600806000000");
    // Nothing is appended after these four bytes, so the string stays tiny while the claimed size
    // is huge. Only a reader that checks the size before it allocates gets past it cheaply.
    png += QByteArray(4, '\0');
    return QString::fromLatin1(png.toBase64());
}

// Record kinds of the table below.
enum class Pic { Face1, Face2, Face3, Png, NotBase64, NotPicture, Huge, Missing, Object4 };

// Builds one record with a single picture at most. Faces go under FaceImage and the object under
// ObjectImage, so a dialog that looks for one key finds nothing in a record of the other kind.
QJsonObject Record(Pic pic)
{
    QJsonObject record;
    switch (pic) {
    case Pic::Face1: record.insert(QStringLiteral("FaceImage"), Base64Face(1)); break;
    case Pic::Face2: record.insert(QStringLiteral("FaceImage"), Base64Face(2)); break;
    case Pic::Face3: record.insert(QStringLiteral("FaceImage"), Base64Face(3)); break;
    case Pic::Png: record.insert(QStringLiteral("FaceImage"), Base64Png(qRgb(0, 0, 255))); break;
    // The @ sign and the space lie outside the base64 alphabet.
    case Pic::NotBase64: record.insert(QStringLiteral("FaceImage"), QStringLiteral("@@not base64@@")); break;
    case Pic::NotPicture:
        // This is valid base64, so decoding the text succeeds and only reading the bytes as a
        // picture can fail.
        record.insert(QStringLiteral("FaceImage"), QString::fromLatin1(QByteArray("just some text").toBase64()));
        break;
    case Pic::Huge: record.insert(QStringLiteral("FaceImage"), Base64HugePng()); break;
    case Pic::Missing: break;
    case Pic::Object4: record.insert(QStringLiteral("ObjectImage"), Base64Face(4)); break;
    }
    // Each record gets the same UUId, so the different file names the tests expect cannot come
    // from it.
    record.insert(QStringLiteral("UUId"), 1);
    return record;
}

// Keeps the given order, which matters because the expected file numbers follow a record's
// position in the list.
QList<QJsonObject> Records(std::initializer_list<Pic> pics)
{
    QList<QJsonObject> out;
    for (Pic pic : pics) out << Record(pic);
    return out;
}

// Compares channel by channel with room for JPEG loss: a red of 200 matches 177 to 223. The casts
// to int keep the differences signed; unsigned ones would wrap round below zero.
bool Near(QRgb a, uint32_t b)
{
    return std::abs(qRed(a) - int(b >> 16 & 0xFF)) < 24 && std::abs(qGreen(a) - int(b >> 8 & 0xFF)) < 24 &&
           std::abs(qBlue(a) - int(b & 0xFF)) < 24;
}

// The colour of a written picture where a face shows its background; 0 when unreadable.
QRgb Background(const QString& path)
{
    const QImage image(path);
    // Samples the middle column at 45 percent of the height, for example pixel (20, 18) of a 40 x
    // 40 picture.
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() * 45 / 100);
}

// The reader names a format only if it can read the file, so a file with the right suffix but no
// picture in it gives an empty name.
QByteArray FormatOf(const QString& path)
{
    return QImageReader(path).format();
}

// The results the dialog ended itself with.
struct Ends {
    // The lambda keeps this object's address, so an Ends must stay where it was built. Create it
    // before startExport, or an early result is missed.
    explicit Ends(VNExportFacePicDlg& dlg)
    {
        QObject::connect(&dlg, &VNExportFacePicDlg::doneRequest, [this](ResultType r, QObject*) { results.push_back(r); });
    }
    // Returns at the first result. Tests that must rule out a second one compare the whole results
    // list afterwards.
    bool wait() { return devitemtest::WaitUntil([this] { return !results.empty(); }, 20000); }
    std::vector<int> results;
};

QProgressBar* Bar(VNExportFacePicDlg& dlg)
{
    return dlg.findChild<QProgressBar*>();
}

// The two buttons, in the form's order: choose and start, then stop.
QList<QToolButton*> Buttons(VNExportFacePicDlg& dlg)
{
    // Both buttons carry the same object name, so only their index tells them apart: 0 starts, 1
    // stops.
    return dlg.findChildren<QToolButton*>(QStringLiteral("compareOPBtn"));
}

TEST(ExportFacePicDlg, StartsIdleWithItsButtonsNamedForTheStyleSheet)
{
    VNExportFacePicDlg dlg(Records({Pic::Face1}));
    EXPECT_TRUE(dlg.m_bFacePic);
    EXPECT_EQ(Bar(dlg)->value(), 0);
    const QList<QToolButton*> buttons = Buttons(dlg);
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[1]->isEnabled());
    EXPECT_EQ(buttons[0]->text(), livetest::Text(1181));
    EXPECT_EQ(buttons[1]->text(), livetest::Text(269));
    // The worker runs from construction on, before any export is asked for, so even an unused
    // dialog has a thread to end.
    EXPECT_TRUE(dlg.isWorkerRunning());

    // No name: a notice, and nothing starts.
    MarkToasts();
    dlg.startExport(QString());
    EXPECT_EQ(LastToast(), QStringLiteral("Please enter a file name!"));
    EXPECT_TRUE(buttons[0]->isEnabled());
}

TEST(ExportFacePicDlg, WritesOneFilePerRecordNamedAfterTheChosenName)
{
    struct Case {
        const char* what;
        const char* name;
        QList<QJsonObject> records;
        bool facePic;
        // A null entry keeps the place of a record that yields no file, so index i means the same
        // record here and in colours.
        std::vector<const char*> files;      // expected, in record order; nullptr: not written
        // Needs a filler where a file is missing in the middle, as in {c1, 0, c3}. It may be empty
        // only if no file is written at all.
        std::vector<uint32_t> colours;       // background of each written file
        const char* format;
        const char* toast;                   // nullptr: the chosen path
        // Whole percents, rounded down, after each record: three records give 33, 66, 100. Failed
        // records move the bar as well.
        std::vector<int> bar;
    };
    const uint32_t c1 = vn::testmedia::FaceColour(1), c2 = vn::testmedia::FaceColour(2),
                   c3 = vn::testmedia::FaceColour(3), c4 = vn::testmedia::FaceColour(4);
    // The number in a file name is the record's position, with none for the first: my.faces.png
    // gives my.png and my_1.png. A failed record leaves a gap instead of shifting the rest, so a
    // bad second record of three leaves faces.jpg and faces_2.jpg.
    const Case cases[] = {
        {"three faces as JPEG", "faces.jpg", Records({Pic::Face1, Pic::Face2, Pic::Face3}), true,
         {"faces.jpg", "faces_1.jpg", "faces_2.jpg"}, {c1, c2, c3}, "jpeg", nullptr, {33, 66, 100}},
        {"base up to the first dot, format after the last", "my.faces.png", Records({Pic::Face2, Pic::Png}), true,
         {"my.png", "my_1.png"}, {c2, 0x0000FF}, "png", nullptr, {50, 100}},
        {"one picture", "one.bmp", Records({Pic::Face3}), true, {"one.bmp"}, {c3}, "bmp", nullptr, {100}},
        {"no suffix", "faces", Records({Pic::Face1, Pic::Face2}), true, {nullptr, nullptr}, {}, "",
         "Picture save failed", {50, 100}},
        {"a suffix of no format", "faces.xyz", Records({Pic::Face1}), true, {nullptr}, {}, "",
         "Picture save failed", {100}},
        {"one bad of three", "faces.jpg", Records({Pic::Face1, Pic::NotBase64, Pic::Face3}), true,
         {"faces.jpg", nullptr, "faces_2.jpg"}, {c1, 0, c3}, "jpeg", "Partial picture save failed", {33, 66, 100}},
        {"no pictures at all", "faces.jpg", Records({Pic::NotPicture, Pic::Huge, Pic::Missing}), true,
         {nullptr, nullptr, nullptr}, {}, "", "Picture save failed", {33, 66, 100}},
        {"objects", "cars.jpg", Records({Pic::Object4, Pic::Object4}), false, {"cars.jpg", "cars_1.jpg"}, {c4, c4},
         "jpeg", nullptr, {50, 100}},
        {"objects taken for faces", "cars.jpg", Records({Pic::Object4}), true, {nullptr}, {}, "",
         "Picture save failed", {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so the listing at the end holds the files of this case alone.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QLatin1String(c.name));
        VNExportFacePicDlg dlg(c.records);
        // Chooses which picture of a record is exported, so it has to be set before startExport.
        dlg.m_bFacePic = c.facePic;
        std::vector<int> bar;
        // valueChanged reports changes only, so the starting 0 is not in the list. Connecting
        // before the start catches the first step.
        QObject::connect(Bar(dlg), &QProgressBar::valueChanged, [&bar](int v) { bar.push_back(v); });
        Ends done(dlg);
        MarkToasts();
        dlg.startExport(path);
        // The buttons swap inside startExport itself, before any result can arrive, so this is
        // checked ahead of the wait.
        EXPECT_FALSE(Buttons(dlg)[0]->isEnabled());
        EXPECT_TRUE(Buttons(dlg)[1]->isEnabled());
        ASSERT_TRUE(done.wait());
        // Exactly one result, and the same one for whole, partial and failed exports; only the
        // toast tells them apart.
        EXPECT_EQ(done.results, std::vector<int>{kResultFinished});
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(LastToast(), c.toast != nullptr ? QLatin1String(c.toast) : path);

        QStringList expected;
        for (size_t i = 0; i < c.files.size(); ++i) {
            if (c.files[i] == nullptr) continue;
            const QString file = dir.filePath(QLatin1String(c.files[i]));
            expected << QLatin1String(c.files[i]);
            EXPECT_EQ(FormatOf(file), QByteArray(c.format)) << c.files[i];
            EXPECT_TRUE(Near(Background(file), c.colours[i])) << c.files[i] << " " << std::hex << Background(file);
        }
        expected.sort();
        // Both lists are in name order here, so the comparison does not hang on the order of
        // writing, and a leftover temporary file would show up as an extra entry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected) << "nothing else, nothing partial";
    }
}

TEST(ExportFacePicDlg, ReplacesFilesOfTheSameNameAndFailsInAFolderThatIsMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("faces.jpg"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    // Closed before the export, so the old text is on disk and no open handle is in the way of the
    // replacement.
    old.close();
    {
        VNExportFacePicDlg dlg(Records({Pic::Face2}));
        Ends done(dlg);
        dlg.startExport(path);
        ASSERT_TRUE(done.wait());
    }
    EXPECT_TRUE(Near(Background(path), vn::testmedia::FaceColour(2)));

    VNExportFacePicDlg dlg(Records({Pic::Face2}));
    Ends done(dlg);
    MarkToasts();
    // The folder is never created, so each write fails. The export must still end with a result,
    // or the wait below would time out.
    dlg.startExport(dir.filePath(QStringLiteral("missing/faces.jpg")));
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(LastToast(), QStringLiteral("Picture save failed"));
}

// Holds the export job after its first picture until the test lets it go on.
struct JobGate {
    QSemaphore written;
    QSemaphore goOn;
    // Atomic because the worker counts while the test thread reads.
    std::atomic<int> pictures{0};
    // Turns null by itself when the thread object is destroyed, which lets a test see that the
    // thread is gone without touching freed memory.
    QPointer<QThread> thread;

    // The connection has to be direct. The dialog lives in the test's thread, so a queued call
    // would run there and the worker would carry on unheld.
    void attach(VNExportFacePicDlg& dlg)
    {
        QObject::connect(
            &dlg, &VNExportFacePicDlg::exportPicPro, &dlg,
            [this](bool) {
                // The old count is compared, so only the first picture (0) blocks; later ones are
                // just counted. The thread is stored before written is released, so the test can
                // rely on it once it has acquired written.
                if (pictures++ == 0) {
                    thread = QThread::currentThread();
                    written.release();
                    goOn.acquire();
                }
            },
            Qt::DirectConnection);
    }
};

TEST(ExportFacePicDlg, StopKeepsTheFilesWrittenSoFarAndEndsTheDialog)
{
    QTemporaryDir dir;
    VNExportFacePicDlg dlg(Records({Pic::Face1, Pic::Face2, Pic::Face3, Pic::Face1, Pic::Face2}));
    JobGate gate;
    gate.attach(dlg);
    Ends done(dlg);
    dlg.startExport(dir.filePath(QStringLiteral("faces.jpg")));
    // From here the worker is known to stand still after picture one, which makes the rest of the
    // test independent of timing.
    ASSERT_TRUE(gate.written.tryAcquire(1, 20000));
    Buttons(dlg)[1]->click();
    EXPECT_TRUE(Buttons(dlg)[0]->isEnabled());
    EXPECT_FALSE(Buttons(dlg)[1]->isEnabled());
    // Let go only after the click, so the job meets the stop request before it starts its second
    // picture.
    gate.goOn.release();
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(LastToast(), QStringLiteral("Export is not complete!"));
    // One picture of five is 20 percent.
    EXPECT_EQ(Bar(dlg)->value(), 20) << "the bar keeps its last value";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("faces.jpg")});
    EXPECT_TRUE(devitemtest::WaitUntil([&dlg] { return !dlg.isWorkerRunning(); }, 5000));
    // Checked again after the thread has ended, to show that the stop did not produce a second
    // result.
    EXPECT_EQ(done.results, std::vector<int>{kResultFinished});
}

TEST(ExportFacePicDlg, AFinishedExportEndsItsFrameWithResultOne)
{
    QTemporaryDir dir;
    auto* dlg = new VNExportFacePicDlg(Records({Pic::Face1, Pic::Face3}));
    Dialog_Base frame(dlg, QString(), nullptr, true, 0);
    // Fires once exec runs its event loop, so the export cannot end before the frame is waiting
    // for it.
    QTimer::singleShot(0, dlg, [dlg, &dir] { dlg->startExport(dir.filePath(QStringLiteral("faces.jpg"))); });
    EXPECT_EQ(frame.exec(), 1);
    EXPECT_TRUE(Near(Background(dir.filePath(QStringLiteral("faces_1.jpg"))), vn::testmedia::FaceColour(3)));
}

// Closing the frame during an export lets the job write its remaining pictures and joins its
// thread before anything of the dialog is freed.
TEST(ExportFacePicDlg, ClosingDuringAnExportJoinsTheWorker)
{
    QTemporaryDir dir;
    auto* frame = new Dialog_Base(new VNExportFacePicDlg(Records({Pic::Face1, Pic::Face2, Pic::Face3})), QString(),
                                  nullptr, true, 0);
    auto* dlg = frame->findChild<VNExportFacePicDlg*>();
    ASSERT_NE(dlg, nullptr);
    JobGate gate;
    gate.attach(*dlg);
    frame->show();
    dlg->startExport(dir.filePath(QStringLiteral("faces.jpg")));
    ASSERT_TRUE(gate.written.tryAcquire(1, 20000));
    frame->closeDialog();
    // The job is held inside its first picture while the frame goes; let it on a little later.
    std::thread release([&gate] {
        // The release needs its own thread, because delete frame blocks the test thread until the
        // worker is done. Releasing after the delete on the same thread would wait forever.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate.goOn.release();
    });
    delete frame;
    // Joined before gate goes out of scope, since the helper thread uses it.
    release.join();
    EXPECT_TRUE(gate.thread.isNull()) << "the worker's thread is gone with the dialog";
    // All three pictures are reported: closing the frame, unlike the stop button, does not cut the
    // job short.
    EXPECT_EQ(gate.pictures.load(), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    // Nothing of the dialog is left to answer later.
    livetest::Drain();
}

}  // namespace faceexporttest
