// The picture answers are untrusted: arbitrary and mutated texts go to the parser. Whatever
// the text, it ends, the total never goes below 0, and the list is empty unless both
// signals came.

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "VNPicOperateObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    VNPicOperateObj pictures;
    int pages = 0;
    QObject::connect(&pictures, &VNPicOperateObj::updatePlayBackPicForPageReq, [&] { ++pages; });
    const char* text = reinterpret_cast<const char*>(data);
    pictures.ParseJsonData(text, int(size));
    // The same text wrapped as the answer it imitates, so that the accepting path runs too.
    const QByteArray wrapped = QByteArray(R"({"msgType":"PIC_getPicture","data":{"Result":0,"Count":)") +
                               QByteArray(text, int(size)) + "}}";
    pictures.ParseJsonData(wrapped.constData(), wrapped.size());
    if (pictures.m_nPicTotal < 0 || (pages == 0 && !pictures.m_lstPicture.isEmpty())) std::abort();
    return 0;
}
