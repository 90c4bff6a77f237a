// A picture's "Image" text comes from the device: arbitrary texts, and the Base64 of arbitrary
// bytes, go to the picture grid. Whatever the text, each thumbnail keeps exactly the bytes
// Qt's Base64 reading gives for it.

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "VNFacePicWidget.h"
#include "VNPicPlayBackWidget.h"
#include "VNPlayBackImageWidget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)app;
    static VNPicPlayBackWidget grid;
    const QByteArray raw(reinterpret_cast<const char*>(data), int(size));
    const QString texts[] = {QString::fromLatin1(raw), QString::fromLatin1(raw.toBase64())};
    QList<QJsonObject> page;
    for (const QString& text : texts) {
        page.append(QJsonObject{{"Image", text}, {"Channel", 0}, {"Time", QJsonArray{24, 5, 17, 8, 30, 0}}});
    }
    grid.AddPlayBackPicWidget(page);
    const QList<VNPlayBackImageWidget*> shown = grid.thumbnails();
    if (shown.size() != 2) std::abort();
    for (int i = 0; i < 2; ++i) {
        if (shown[i]->pictureArea()->picture() != QByteArray::fromBase64(texts[i].toLatin1())) std::abort();
    }
    if (shown[1]->pictureArea()->picture() != raw) std::abort();
    return 0;
}
