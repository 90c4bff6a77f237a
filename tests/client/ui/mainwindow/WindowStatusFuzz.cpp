// Arbitrary bytes as the status file, read and applied as at start-up: the reader and the
// restore must end with a defined arrangement, never crash, never open more than four live
// pages and never place a window off the screen. Each input is tried as it is and as a
// sequence of INI pieces chosen by its bytes, so the runs reach the nested arrays, sizes and
// values and not only the parser's first error.
#include "RecordingStatusHost.h"
#include "WindowStatusKeeper.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kPieces[] = {
    "[window_status]\n", "[other]\n", "size=", "1\\", "2\\", "4\\", "5\\", "view_status\\", "mainview_status\\",
    "stream_status\\", "Emap_status\\", "size=", "windowGeometry=", "isFullScreen=", "isMainWindow=",
    "isCurWindow=", "maxTabIndex=", "viewType=", "isCurView=", "order=", "screenIndex=", "videoIndex=",
    "groupChannelID=", "emapIDIndex=", "@Rect(", "@Size(", "@Variant(\\0\\0\\0\\x7f)", ")", " ", "0", "1", "-1",
    "128", "2147483647", "-2147483648", "99999999999999999999", "true", "false", "x", "\n", "\\", "=", "\"",
    ";", "%", "\xC3\xA9", "\0",
};
constexpr size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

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
    QFile::remove(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readAndRestore(QByteArray(reinterpret_cast<const char*>(data), int(size)));

    QByteArray pieces("[window_status]\n");
    for (size_t i = 0; i < size; ++i) {
        const char* piece = kPieces[data[i] % kPieceCount];
        pieces.append(piece, *piece ? int(std::strlen(piece)) : 1);
    }
    readAndRestore(pieces);
    return 0;
}
