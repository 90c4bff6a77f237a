// Derives the login type of arbitrary texts (UTF-8 and raw UTF-16): an address stays an
// address, an ID always gets one of the rule's login types, the directory host never changes
// and the port changes only to 0.
#include "TemporarySettingsHome.h"
#include "Widget_Device_Add.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void run(const QString& text)
{
    bool isAddress = true;
    int loginType = -1;
    int port = 8000;
    QString ddns = QStringLiteral("host");
    Widget_Device_Add::setDeviceLoginType(isAddress, loginType, port, ddns, text);
    check(ddns == QStringLiteral("host"));
    if (text.contains(QLatin1Char('.'))) {
        check(isAddress && loginType == -1 && port == 8000);
        return;
    }
    check(!isAddress);
    check(loginType == 1 || loginType == 2 || loginType == 4 || loginType == 5);
    check(port == 8000 || (port == 0 && loginType == 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    devicemanagementtest::UseTemporarySettingsHome();
    run(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
    QString utf16(int(size / 2), QChar());
    std::memcpy(utf16.data(), data, (size / 2) * sizeof(QChar));
    run(utf16);
    return 0;
}
