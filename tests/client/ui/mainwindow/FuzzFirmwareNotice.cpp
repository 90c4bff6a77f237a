// Fuzz target of the firmware notice: upgrade information of any shape, as a device could send
// it, goes through the same handlers as the unit tests, kept and asked for. The bytes build a
// JSON object key by key (a key of the notices or another, and a value of any type), and are
// also read as JSON text.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "FirmwareNoticeHarness.h"
#include "ScratchDir.h"

namespace {

const char* const kKeys[] = {"OldVersion", "NewVersion", "model", "message",
                             "msgType",    "data",       "NewFtpUpgradeFile", "x"};

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

QJsonValue valueOf(Reader& in, int depth)
{
    switch (in.next() % 10) {
    case 0:
        return QJsonValue();
    case 1:
        return QJsonValue(bool(in.next() & 1));
    case 2:
        return QJsonValue(int(int8_t(in.next())));
    case 3: {
        const double specials[] = {-1.0, 0.5, 1e300, -1e300, double(std::numeric_limits<int>::max()) + 1.0,
                                   std::numeric_limits<double>::denorm_min()};
        return QJsonValue(specials[in.next() % 6]);
    }
    case 4:
        return QJsonValue(QStringLiteral("getFtpUpgradeInfo"));
    case 5: {
        QString text;
        for (int n = in.next() % 8; n > 0; --n) {
            text += QChar(in.next());
        }
        return QJsonValue(text);
    }
    case 6: {
        QJsonArray array;
        if (depth < 3) {
            for (int n = in.next() % 3; n > 0; --n) {
                array.append(valueOf(in, depth + 1));
            }
        }
        return array;
    }
    default: {
        QJsonObject object;
        if (depth < 3) {
            for (int n = in.next() % 4; n > 0; --n) {
                object.insert(QString::fromLatin1(kKeys[in.next() % 8]), valueOf(in, depth + 1));
            }
        }
        return object;
    }
    }
}

firmwarenotice::Harness& harness()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // The application and the harness are never destroyed; their home folder is, at exit.
    static const vntest::ScratchDir home("vn-firmware-fuzz");
    static const bool homeSet = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return qputenv("HOME", home.path().c_str());
    }();
    static QApplication* app = new QApplication(argc, argv);
    static firmwarenotice::Harness* h = new firmwarenotice::Harness;
    Q_UNUSED(homeSet);
    Q_UNUSED(app);
    return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    firmwarenotice::Harness& h = harness();
    Reader in{data, size};
    QJsonObject built;
    while (in.more()) {
        built.insert(QString::fromLatin1(kKeys[in.next() % 8]), valueOf(in, 0));
    }
    const QJsonObject text =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(data), int(size))).object();
    for (const QJsonObject& info : {built, text}) {
        for (bool silent : {true, false}) {
            h.device.m_upgrade.m_silentCheck = silent;
            h.button.recvUpdateInfo(info);
            h.device.m_upgrade.m_silentCheck = silent;
            h.button.recvFtpUpdateInfo(info);
        }
        h.device.m_upgrade.m_silentCheck = true;
        h.device.m_upgrade.m_ftpRoute = (size & 1) != 0;
        h.button.click();
    }
    // Only the count matters; the list would grow with every run.
    h.dialogs.clear();
    h.raw.clear();
    return 0;
}
