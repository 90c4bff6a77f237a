#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The toast that tells the operator a record disk is full. The disk manager repeats its
// report at every scan; a notice shown less than 12 seconds after the last shown one is
// dropped. The text names the disk by the mount point of the reported path.
class DiskFullNotice
{
public:
    static constexpr qint64 kQuietSecs = 12;
    static constexpr int kTextId = 1240;

    using Clock = std::function<QDateTime()>;
    using Sink = std::function<void(const QString&)>;

    // Defaults: the current time, and the client's toast.
    explicit DiskFullNotice(Clock clock = Clock(), Sink sink = Sink());

    // Shows the notice for path unless one was shown within the quiet time; true when shown.
    bool notify(const QString& path);

    // The notice text: the mount point holding path (or of its nearest existing folder), a
    // blank and string 1240; the text alone when no mount point is found.
    static QString messageFor(const QString& path);
    static QString mountPointOf(const QString& path);

private:
    Clock m_clock;
    Sink m_sink;
    QDateTime m_lastShown;
};
