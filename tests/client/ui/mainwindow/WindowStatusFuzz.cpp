// Arbitrary bytes as the status file, read and applied as at start-up: the reader and the
// restore must end with a defined arrangement, never crash, never open more than four live
// pages and never place a window off the screen. Each input is tried as it is and as a
// window_status section whose shape its bytes choose (how many windows, views and cells, which
// keys are present, which value each has, where the file ends), so the runs reach the nested
// arrays, their sizes and their values and not only the parser's first error.
#include "RecordingStatusHost.h"
#include "WindowStatusKeeper.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const char* const kCounts[] = {"1", "2", "3", "4", "0", "5", "-1", "2147483647", "99999999999999999999", "x", ""};
const char* const kInts[] = {"1", "0", "2", "3", "-1", "127", "128", "2147483647", "-2147483648", "x", "", "1, 2"};
const char* const kBools[] = {"true", "false", "1", "0", "maybe", ""};
const char* const kViewTypes[] = {"1", "1", "1", "2", "0", "x"};
const char* const kRects[] = {"@Rect(0 0 800 600)",
                              "@Rect(300 200 800 600)",
                              "@Rect(100 100 0 0)",
                              "@Rect(-5000 -300 900 700)",
                              "@Rect(100000 100000 5000 4000)",
                              "@Rect(-100000 5 2147483647 2147483647)",
                              "@Rect(2147483000 -2147483000 2147483647 2147483647)",
                              "@Rect(1 2 x)",
                              "@Size(3 4)",
                              "@Variant(\\0\\0\\0\\x7f)",
                              "\"quoted\"",
                              ""};

template <typename T, size_t N>
constexpr size_t countOf(T (&)[N])
{
    return N;
}

// The input's bytes in order; an exhausted input ends the file where it is.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool more() const { return m_pos < m_size; }
    uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    template <size_t N>
    const char* pick(const char* const (&table)[N])
    {
        return table[next() % N];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void line(QByteArray& text, const QByteArray& key, const char* value)
{
    text += key + '=' + value + '\n';
}

QByteArray shapedFile(Bytes& b)
{
    QByteArray t("[window_status]\n");
    line(t, "size", b.pick(kCounts));
    const int windows = 1 + b.next() % 5;
    for (int n = 1; n <= windows && b.more(); ++n) {
        const QByteArray w = QByteArray::number(n) + '\\';
        const uint8_t keys = b.next();
        if (keys & 1) line(t, w + "windowGeometry", b.pick(kRects));
        if (keys & 2) line(t, w + "isMainWindow", b.pick(kBools));
        if (keys & 4) line(t, w + "isFullScreen", b.pick(kBools));
        if (keys & 8) line(t, w + "maxTabIndex", b.pick(kInts));
        if (keys & 0x80) t += "junk\\[line\n";
        line(t, w + "view_status\\size", b.pick(kCounts));
        const int views = 1 + b.next() % 5;
        for (int v = 1; v <= views && b.more(); ++v) {
            const QByteArray p = w + "view_status\\" + QByteArray::number(v) + '\\';
            const uint8_t viewKeys = b.next();
            if (viewKeys & 1) line(t, p + "viewType", b.pick(kViewTypes));
            if (viewKeys & 2) line(t, p + "isCurView", b.pick(kBools));
            if (viewKeys & 4) line(t, p + "Emap_status\\size", b.pick(kCounts));
            line(t, p + "mainview_status\\size", b.pick(kCounts));
            const QByteArray m = p + "mainview_status\\1\\";
            if (viewKeys & 8) line(t, m + "screenIndex", b.pick(kInts));
            line(t, m + "stream_status\\size", b.pick(kCounts));
            const int streams = b.next() % 4;
            for (int s = 1; s <= streams && b.more(); ++s) {
                const QByteArray c = m + "stream_status\\" + QByteArray::number(s) + '\\';
                line(t, c + "videoIndex", b.pick(kInts));
                line(t, c + "groupChannelID", b.pick(kInts));
            }
        }
    }
    return t;
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "window status fuzz: %s\n", what);
        std::abort();
    }
}

void readAndRestore(const QByteArray& text)
{
    static QTemporaryDir dir;
    static unsigned run = 0;
    // A fresh name per input: settings objects cache files by name and modification time.
    const QString path = dir.filePath(QStringLiteral("status%1.ini").arg(++run));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            return;
        }
        f.write(text);
    }
    RecordingStatusHost host;
    const int opened = WindowStatusKeeper::restoreWindowsStatus(host, path);
    check(opened == host.restored.size(), "count differs from the pages opened");
    check(opened <= WindowStatusKeeper::kMaxLivePages, "more than four live pages");
    for (const RecordingStatusHost::SubWindow& w : host.subWindows) {
        check(host.screens.first().contains(w.geometry), "window off the screen");
    }
    for (const RecordingStatusHost::RestoredPage& page : host.restored) {
        for (const MainViewStatus& status : page.statuses) {
            for (const StreamStatus& stream : status.streams) {
                check(stream.videoIndex >= 0 && stream.videoIndex < 128, "cell outside the grid");
            }
        }
    }
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAndRestore(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    Bytes bytes(data, size);
    readAndRestore(shapedFile(bytes));
    return 0;
}
