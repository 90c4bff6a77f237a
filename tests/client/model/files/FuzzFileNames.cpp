// File names of every shape read back as the client reads its own: the description of a
// file, the name of a picture taken from it in the record-file player, and the search's test
// of a name. Whatever the name, the description has its five lines, a player picture lands
// in the local captures' folder as a ".png", and the search's test agrees with the name's own
// time and channel.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FileSearch.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& name)
{
    std::fprintf(stderr, "file name fuzz: %s ('%s')\n", what, qPrintable(name));
    std::abort();
}

const char* const kPieces[] = {"_", "-", "20240305140709", "1024", "18446744073709551615", "18446744073709551616",
                               ".", ".png", ".mp4", "x", "\xEF\xBC\x91", " ", "+", "0", "20240229", "235959", "__"};

// A home and capture folder of its own, made once.
struct Home {
    Home()
    {
        if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
        qputenv("HOME", dir.path().toUtf8());
        GlobalArg::initFromExecutable(dir.path() + QStringLiteral("/VnClient"));
        VNAppSettingItemBase::reopenSettings();
        Model_ServiceLocator::getSettings()->filePicture.setValue(pictures());
        QDir().mkpath(sources());
    }
    QString pictures() const { return dir.path() + QStringLiteral("/picture"); }
    QString sources() const { return dir.path() + QStringLiteral("/source"); }

    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QTemporaryDir dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Home home;
    if (size < 1) return 0;
    // Half the inputs as raw text, half as joined pieces that reach the interesting shapes.
    QString name;
    if (data[0] & 1) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    } else {
        for (size_t i = 1; i < size; ++i) name += QString::fromUtf8(kPieces[data[i] % (sizeof kPieces / sizeof *kPieces)]);
    }
    name = name.left(80);

    // The search's test, without the disk.
    const QDateTime first(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    QString timePart = base.mid(base.lastIndexOf(QLatin1Char('_')) + 1);
    timePart.remove(QLatin1Char('-'));
    const QDateTime time = FileSearch::nameTime(timePart);
    const quint64 channel = FileSearch::nameChannel(name);
    if (channel != 0) {
        // Leading zeros are allowed; nothing else but the digits of the id.
        QString digits = name.left(name.indexOf(QLatin1Char('_')));
        while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
        if (digits != QString::number(channel)) Fail("a channel id that the name does not start with", name);
    }
    const bool any = FileSearch::searchNameMatches(name, first, last, {}, true);
    if (any != time.isValid()) Fail("the whole window disagrees with the name's time", name);
    if (FileSearch::searchNameMatches(name, first, last, {channel}, false) != any) Fail("its own channel is refused", name);
    if (FileSearch::searchNameMatches(name, first, last, {channel}, true)) Fail("its own channel is counted unlisted", name);
    if (any && !FileSearch::searchNameMatches(name, time, time, {}, true)) Fail("the window of its own second refuses it", name);
    if (any && FileSearch::searchNameMatches(name, time.addSecs(1), last, {}, true)) Fail("a later window takes it", name);

    // The readers that need the file on disk.
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_')).remove(QChar(0));
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return 0;
    const QString path = home.sources() + QLatin1Char('/') + fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.close();
    const QString info = FileSearch::getFileInfo(path);
    const QStringList lines = info.split(QLatin1Char('\n'));
    if (lines.size() < 4 || !info.endsWith(fileName)) {
        Fail("a description without its lines", fileName);
    }
    const QString timeText = (data[0] & 2) ? QStringLiteral("2024-03-05 14:10:00") : name.left(19);
    const QString capture = FileSearch::getLocalCaptureFileName(path, timeText);
    if (!capture.isNull() && (!capture.startsWith(home.pictures() + QStringLiteral("/Manual Capture/")) ||
                              !capture.endsWith(QLatin1String(".png")))) {
        Fail("a player picture outside the captures", fileName);
    }
    QFile::remove(path);
    return 0;
}
