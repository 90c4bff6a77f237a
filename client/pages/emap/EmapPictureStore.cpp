#include "EmapPictureStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include "BoundedImageReader.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

namespace {

constexpr char kFreshTemplate[] = "map-XXXXXX.";
// The side of the trial decode of a chosen picture.
constexpr int kTrialSide = 256;

// The suffix a copy gets, from the content's format: "" for formats maps do not take.
QString suffixOfFormat(const QByteArray& format)
{
    if (format == "jpeg") return QStringLiteral("jpg");
    if (format == "png") return QStringLiteral("png");
    return QString();
}

bool hasPictureSuffix(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png");
}

// Whether a JPEG file's last scan is closed by its end marker. The decoder fills what a cut
// file lacks with grey and says nothing, so a file cut short would still decode.
bool jpegEnds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    const int scan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    return scan >= 0 && bytes.indexOf(QByteArray("\xFF\xD9", 2), scan + 2) > scan;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

QString EmapPictureStore::folder()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const QString file = settings != nullptr ? settings->fileName() : QString();
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return (slash >= 0 ? file.left(slash) : QString()) + QStringLiteral("/E-Map/");
}

bool EmapPictureStore::isNameAccepted(const QString& name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

EmapPictureStore::Check EmapPictureStore::check(const QString& source)
{
    const QByteArray format = BoundedImageReader::formatOfFile(source);
    if (!hasPictureSuffix(source) || suffixOfFormat(format).isEmpty()) return Check::NotPicture;
    switch (BoundedImageReader::checkFile(source)) {
    case BoundedImageReader::Verdict::Picture:
        // A sound header says nothing of the data behind it: a file cut short would be
        // accepted and the map would show nothing. Decoded once, small, to be sure.
        if (format == "jpeg" && !jpegEnds(source)) return Check::Damaged;
        return BoundedImageReader::readFile(source, QSize(kTrialSide, kTrialSide)).isNull() ? Check::Damaged
                                                                                           : Check::Picture;
    case BoundedImageReader::Verdict::TooLarge:
        return Check::TooLarge;
    case BoundedImageReader::Verdict::NotPicture:
        break;
    }
    return Check::NotPicture;
}

QString EmapPictureStore::copyIn(const QString& source, Copy* result)
{
    *result = Copy::Failed;
    const QString dir = folder();
    if (!QDir(dir).exists() && !QDir().mkpath(dir)) {
        *result = Copy::NoFolder;
        return QString();
    }
    const QString suffix = suffixOfFormat(BoundedImageReader::formatOfFile(source));
    QFile in(source);
    if (suffix.isEmpty() || !in.open(QIODevice::ReadOnly)) return QString();
    // The temporary file is made exclusively, so the copy never lands on an existing file.
    QTemporaryFile out(dir + QLatin1String(kFreshTemplate) + suffix);
    out.setAutoRemove(false);
    if (!out.open()) return QString();
    bool written = true;
    while (written && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    written = written && in.error() == QFileDevice::NoError && out.flush();
    const QString path = out.fileName();
    out.close();
    if (!written) {
        QFile::remove(path);
        return QString();
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser | QFileDevice::ReadOther);
    *result = Copy::Copied;
    return path;
}

QString EmapPictureStore::settle(const QString& fresh, quint64 id, const QString& former)
{
    QString settled = fresh;
    if (id != 0) {
        const QString target = folder() + QString::number(id) + QLatin1Char('.') + QFileInfo(fresh).suffix();
        const bool ownFormer = isInFolder(former) && sameFile(former, target);
        if (ownFormer) {
            // The map's own picture is the one file a copy may replace, in one step.
            if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) == 0) {
                return target;
            }
        } else if (QFile::rename(fresh, target)) {
            // QFile::rename never replaces an existing file.
            settled = target;
        }
    }
    if (isInFolder(former) && !sameFile(former, settled)) {
        QFile::remove(former);
    }
    return settled;
}

bool EmapPictureStore::isInFolder(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString dir = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !dir.isEmpty() && dir == QFileInfo(folder()).canonicalFilePath();
}
