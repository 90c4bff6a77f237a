#include "LocalRecordFixture.h"

#include <QDir>

#include <memory>

#include "RecordFileFactory.h"
#include "TestMedia.h"

namespace localrecfixture {

namespace {

namespace media = vn::testmedia;

constexpr quint64 kUsPerSecond = 1000000;
constexpr int kTenMinutes = 600;

quint64 utcUs(const QDateTime& time)
{
    return quint64(time.toSecsSinceEpoch()) * kUsPerSecond;
}

bool writeClip(const QString& path, const QDateTime& first, int seconds, int gop = 25)
{
    media::StreamSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.frames = seconds;
    spec.gop = gop;
    std::vector<media::Frame> frames = media::VideoFrames(spec);
    const QByteArray name = path.toUtf8();
    std::unique_ptr<CBaseRecordFile> file = NewRecordFileForPath(name.constData());
    if (file == nullptr || file->Open(name.constData(), false, nullptr, true, nullptr) != 0) return false;
    bool ok = true;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].head()->TimeStamp = frames[i].head()->Pts = utcUs(first) + i * kUsPerSecond;
        int size = int(frames[i].size());
        ok = ok && file->WriteFrame(frames[i].data(), size) >= 0;
    }
    return file->Close() == 0 && ok;
}

QDateTime at(int hour, int minute, int second)
{
    return QDateTime(FixtureDay(), QTime(hour, minute, second), Qt::UTC);
}

}  // namespace

QDate FixtureDay()
{
    const QDate last = QDate::currentDate().addMonths(-1);
    return QDate(last.year(), last.month(), 10);
}

quint64 ChannelId(int channel)
{
    return 1001 + quint64(channel);
}

QList<Row> WriteDay(const QString& root, int channel)
{
    const QString day = FixtureDay().toString(QStringLiteral("yyyyMMdd"));
    const QString folder = root + QStringLiteral("/Manual Record/") + day;
    QDir().mkpath(folder);
    const QString stem = folder + QStringLiteral("/%1_1_Gate %2_").arg(ChannelId(channel)).arg(channel);
    QList<Row> rows;
    if (channel == 0) {
        rows.append({stem + day + QStringLiteral("080000.mp4"), at(8, 0, 0), at(8, 9, 59)});
        rows.append({stem + day + QStringLiteral("081000.mp4"), QDateTime(), QDateTime()});
        if (!QFile::exists(rows[0].path) && (!writeClip(rows[0].path, at(8, 0, 0), kTenMinutes) ||
                                             !writeClip(rows[1].path, at(8, 10, 0), kTenMinutes))) {
            return {};
        }
    } else {
        rows.append({stem + day + QStringLiteral("080000.avi"), at(8, 0, 0), at(8, 9, 59)});
        if (!QFile::exists(rows[0].path) && !writeClip(rows[0].path, at(8, 0, 0), kTenMinutes, 2)) {
            return {};
        }
    }
    return rows;
}

}  // namespace localrecfixture
