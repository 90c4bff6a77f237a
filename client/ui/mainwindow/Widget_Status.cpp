/*
 * Turns window records into nested QSettings arrays in an INI file and back. Both directions
 * descend the same way, from window to view to main view to stream, with one helper for each of
 * these levels. A helper works inside whichever array entry its caller has selected with
 * setArrayIndex, so the current group of the QSettings object is the state they share. An array
 * that is begun must be ended before its caller goes on, or the next key lands in the wrong group.
 * The path overloads at the end open the file, loop over the outermost array and guard it with a
 * status or size check.
 */
#include "Widget_Status.h"

#include "GlobalArg.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <algorithm>

namespace {

// These names and the key literals below form the file format. The writing and reading helpers
// must spell them alike, because a key that is not found reads silently as a default.
const QString kWindowArray = QStringLiteral("window_status");
const QString kViewArray = QStringLiteral("view_status");
const QString kMainViewArray = QStringLiteral("mainview_status");
const QString kStreamArray = QStringLiteral("stream_status");
const QString kEmapArray = QStringLiteral("Emap_status");

// beginReadArray takes the size from the file; a negative or absurd size must not drive the
// loops below.
int boundedArraySize(QSettings& settings, const QString& name, int limit)
{
    // beginReadArray also enters the array, so the caller owes an endArray even when the result is
    // 0. With a limit of 128, a stored size of -3 gives 0 and one of 500 gives 128.
    return std::clamp(settings.beginReadArray(name), 0, limit);
}

void writeStream(QSettings& s, const StreamStatus& stream)
{
    // The cast gives QVariant a 64-bit value, which readStream takes back with toLongLong; toInt
    // there would cut large IDs.
    s.setValue(QStringLiteral("groupChannelID"), QVariant(qlonglong(stream.groupChannelID)));
    s.setValue(QStringLiteral("videoIndex"), QVariant(stream.videoIndex));
    s.setValue(QStringLiteral("isCurSelected"), QVariant(stream.isCurSelected));
    s.setValue(QStringLiteral("isSoundOn"), QVariant(stream.isSoundOn));
}

void writeMainView(QSettings& s, const MainViewStatus& main)
{
    s.setValue(QStringLiteral("screenIndex"), QVariant(main.screenIndex));
    s.setValue(QStringLiteral("screenBeginIndex"), QVariant(main.screenBeginIndex));
    s.setValue(QStringLiteral("isScreenEnlarge"), QVariant(main.isScreenEnlarge));
    s.setValue(QStringLiteral("autoSwitchInterval"), QVariant(main.autoSwitchInterval));
    s.setValue(QStringLiteral("autoSwitchIndependent"), QVariant(main.autoSwitchIndependent));
    s.setValue(QStringLiteral("autoSwitchIsOn"), QVariant(main.autoSwitchIsOn));
    // No size is passed, so QSettings works it out from the highest index set and stores it at
    // endArray. That stored size is what the reader later bounds.
    s.beginWriteArray(kStreamArray);
    for (int i = 0; i < main.streams.size(); ++i) {
        s.setArrayIndex(i);
        writeStream(s, main.streams.at(i));
    }
    // Must come before the return: setArrayIndex acts on the innermost open array, so with this
    // one left open the loop in writeView would move the stream index instead of its own.
    s.endArray();
}

void writeView(QSettings& s, const ViewStatus& view)
{
    s.setValue(QStringLiteral("isCurView"), QVariant(view.isCurView));
    s.setValue(QStringLiteral("viewType"), QVariant(view.viewType));
    s.setValue(QStringLiteral("order"), QVariant(view.order));
    s.beginWriteArray(kMainViewArray);
    for (int i = 0; i < view.mainViews.size(); ++i) {
        s.setArrayIndex(i);
        writeMainView(s, view.mainViews.at(i));
    }
    s.endArray();
    // Begun only after the main view array is closed, which makes the two siblings under the view;
    // readView expects them there.
    s.beginWriteArray(kEmapArray);
    for (int i = 0; i < view.emaps.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("emapIDIndex"), QVariant(view.emaps.at(i).emapIDIndex));
    }
    s.endArray();
}

void writeWindow(QSettings& s, const WindowStatus& window)
{
    s.setValue(QStringLiteral("windowGeometry"), QVariant(window.windowGeometry));
    s.setValue(QStringLiteral("isFullScreen"), QVariant(window.isFullScreen));
    s.setValue(QStringLiteral("isCurWindow"), QVariant(window.isCurWindow));
    s.setValue(QStringLiteral("isMainWindow"), QVariant(window.isMainWindow));
    s.setValue(QStringLiteral("maxTabIndex"), QVariant(window.maxTabIndex));
    s.beginWriteArray(kViewArray);
    for (int i = 0; i < window.views.size(); ++i) {
        s.setArrayIndex(i);
        writeView(s, window.views.at(i));
    }
    s.endArray();
}

StreamStatus readStream(QSettings& s)
{
    StreamStatus stream;
    // Text that is not a number converts to 0, just as a missing key does. Nothing is
    // range-checked here, so a stream can leave with any videoIndex the file holds.
    stream.groupChannelID = s.value(QStringLiteral("groupChannelID")).toLongLong();
    stream.videoIndex = s.value(QStringLiteral("videoIndex")).toInt();
    stream.isCurSelected = s.value(QStringLiteral("isCurSelected")).toInt();
    stream.isSoundOn = s.value(QStringLiteral("isSoundOn")).toInt();
    return stream;
}

MainViewStatus readMainView(QSettings& s)
{
    MainViewStatus main;
    main.screenIndex = s.value(QStringLiteral("screenIndex")).toInt();
    main.screenBeginIndex = s.value(QStringLiteral("screenBeginIndex")).toInt();
    main.isScreenEnlarge = s.value(QStringLiteral("isScreenEnlarge")).toInt();
    main.autoSwitchInterval = s.value(QStringLiteral("autoSwitchInterval")).toInt();
    main.autoSwitchIndependent = s.value(QStringLiteral("autoSwitchIndependent")).toInt();
    main.autoSwitchIsOn = s.value(QStringLiteral("autoSwitchIsOn")).toInt();
    // The plain keys are read before this call because it moves the settings into the stream
    // array, where value() would look for them in vain.
    const int streams = boundedArraySize(s, kStreamArray, Widget_Status::kMaxStreams);
    for (int i = 0; i < streams; ++i) {
        s.setArrayIndex(i);
        main.streams.append(readStream(s));
    }
    s.endArray();
    return main;
}

ViewStatus readView(QSettings& s)
{
    ViewStatus view;
    view.viewType = s.value(QStringLiteral("viewType")).toInt();
    view.isCurView = s.value(QStringLiteral("isCurView")).toBool();
    view.order = s.value(QStringLiteral("order")).toInt();
    const int mains = boundedArraySize(s, kMainViewArray, Widget_Status::kMaxMainViews);
    for (int i = 0; i < mains; ++i) {
        s.setArrayIndex(i);
        view.mainViews.append(readMainView(s));
    }
    s.endArray();
    const int emaps = boundedArraySize(s, kEmapArray, Widget_Status::kMaxEmaps);
    for (int i = 0; i < emaps; ++i) {
        // Entries are appended even if their keys are missing from the file, so the list length
        // follows the bounded size and not the number of entries really present.
        s.setArrayIndex(i);
        EmapStatus emap;
        emap.emapIDIndex = s.value(QStringLiteral("emapIDIndex")).toInt();
        view.emaps.append(emap);
    }
    s.endArray();
    return view;
}

WindowStatus readWindow(QSettings& s)
{
    WindowStatus window;
    // A missing or unreadable rectangle becomes a null one, which fitOnScreen later replaces with
    // a default size.
    window.windowGeometry = s.value(QStringLiteral("windowGeometry")).toRect();
    window.isCurWindow = s.value(QStringLiteral("isCurWindow")).toBool();
    window.isFullScreen = s.value(QStringLiteral("isFullScreen")).toBool();
    window.isMainWindow = s.value(QStringLiteral("isMainWindow")).toBool();
    window.maxTabIndex = s.value(QStringLiteral("maxTabIndex")).toInt();
    const int views = boundedArraySize(s, kViewArray, Widget_Status::kMaxViews);
    for (int i = 0; i < views; ++i) {
        s.setArrayIndex(i);
        window.views.append(readView(s));
    }
    s.endArray();
    return window;
}

} // namespace

QString Widget_Status::statusFilePath()
{
    // A null pointer becomes an empty path, which the overloads without a path take as the sign to
    // do nothing.
    const QString* path = GlobalArg::statusConfigPath();
    return path ? *path : QString();
}

// Drops the outcome of the write; a caller that has to know whether it worked needs the overload
// with a path.
void Widget_Status::saveWidgetsStatus(QList<WindowStatus>& list)
{
    const QString path = statusFilePath();
    if (!path.isEmpty()) {
        saveWidgetsStatus(list, path);
    }
}

bool Widget_Status::saveWidgetsStatus(const QList<WindowStatus>& list, const QString& path)
{
    QSettings settings(path, QSettings::IniFormat);
    // Emptied and written first, so nothing of an older arrangement survives in the new one.
    settings.clear();
    // clear() has only changed the settings in memory; sync() goes to the disk and lets status()
    // tell whether the file can be written, before any array is built.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        return false;
    }
    settings.beginWriteArray(kWindowArray);
    for (int i = 0; i < list.size(); ++i) {
        settings.setArrayIndex(i);
        writeWindow(settings, list.at(i));
    }
    settings.endArray();
    // Without this call the arrays would be written when the settings object is destroyed, too
    // late for the status to reach the caller.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QList<WindowStatus> Widget_Status::readWidgetsStatus()
{
    const QString path = statusFilePath();
    return path.isEmpty() ? QList<WindowStatus>() : readWidgetsStatus(path);
}

QList<WindowStatus> Widget_Status::readWidgetsStatus(const QString& path)
{
    QList<WindowStatus> list;
    const QFileInfo info(path);
    // Tested before the QSettings object exists, since that loads the file as a whole. A file of
    // exactly kMaxFileBytes is still read; one byte more gives an empty list.
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        return list;
    }
    QSettings settings(path, QSettings::IniFormat);
    // The limits multiply through the nesting: at worst 4 windows x 4 views x 1 main view x 128
    // cells, or 2048 streams, are read.
    const int windows = boundedArraySize(settings, kWindowArray, kMaxWindows);
    for (int i = 0; i < windows; ++i) {
        settings.setArrayIndex(i);
        list.append(readWindow(settings));
    }
    settings.endArray();
    return list;
}
