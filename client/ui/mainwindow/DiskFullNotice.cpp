/*
 * Limits disk-full reports to one message per quiet period. notify checks the clock, messageFor
 * builds the text around the result of mountPointOf, and the sink shows it.
 */
#include "DiskFullNotice.h"

#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

DiskFullNotice::DiskFullNotice(Clock clock, Sink sink) : m_clock(std::move(clock)), m_sink(std::move(sink))
{
    // Empty functions are replaced here, so notify can call both unchecked.
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };
    if (!m_sink) m_sink = [](const QString& text) { Msg()->setMsg(text, 0, false); };
}

bool DiskFullNotice::notify(const QString& path)
{
    const QDateTime now = m_clock();
    // The first report has no valid earlier time and passes. After that, 11 seconds is dropped and
    // 12 is shown.
    if (m_lastShown.isValid() && m_lastShown.secsTo(now) < kQuietSecs) return false;
    // Dropped reports leave the time alone, so a steady stream still shows up periodically.
    m_lastShown = now;
    m_sink(messageFor(path));
    return true;
}

QString DiskFullNotice::mountPointOf(const QString& path)
{
    if (path.trimmed().isEmpty()) return QString();
    // A disk that has gone away leaves a path that no longer exists: the nearest folder that
    // still does names the mount it now falls on.
    QString probe = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).path();
        // The root is its own parent; without this break the climb could loop forever.
        if (parent == probe) break;
        probe = parent;
    }
    const QStorageInfo storage(probe);
    return storage.isValid() ? storage.rootPath() : QString();
}

QString DiskFullNotice::messageFor(const QString& path)
{
    const QString text = LoadStringFromID(kTextId);
    const QString mount = mountPointOf(path);
    return mount.isEmpty() ? text : mount + QLatin1Char(' ') + text;
}
