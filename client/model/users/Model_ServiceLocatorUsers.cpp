// The user slots of the service locator. They create and free the users model, the current
// user with its rights and the device-login objects, which the core layer that declares the
// locator cannot include; so they are defined here, with the users model.
#include "Model_ServiceLocator.h"

#include "DeviceIteminfo.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"

#include "VNCurUserRight.h"
#include "VNDevForCMSLogins.h"

namespace {

// Maker's own P2P identifiers start with this and are shorter than kMakerIdLimit.
const char kMakerP2pPrefix[] = "VNV";
constexpr int kMakerIdLimit = 20;
constexpr int kLoginByAddress = 0;
constexpr int kLoginByMakerP2p = 5;
constexpr int kLoginByOtherP2p = 2;

}  // namespace

void Model_ServiceLocator::createUserServices()
{
    if (vn_users == nullptr) {
        vn_users = new vnAccountTableModel(nullptr);
    }
    if (vn_DevForDevLogin == nullptr) {
        vn_DevForDevLogin = new DeviceIteminfo(true, nullptr);
    }
    if (vn_DevForCMSLogins == nullptr) {
        vn_DevForCMSLogins = new VNDevForCMSLogins(nullptr);
    }
}

void Model_ServiceLocator::initUserServices()
{
    if (vn_users != nullptr) {
        vn_users->InitData();
    }
}

void Model_ServiceLocator::setCurUser(VNUser* user)
{
    VNUser* previousUser = s_curUser;
    VNCurUserRight* previousRight = s_curUserRight;
    s_curUser = user;
    s_curUserRight = nullptr;
    if (user != nullptr) {
        s_curUserRight = new VNCurUserRight(user, nullptr);
    }
    // The rights read their user, so they go before it; and only after the new pair is in
    // place, so nothing reachable from the locator ever points at a freed object.
    if (previousRight != nullptr) {
        previousRight->setParent(nullptr);
        delete previousRight;
    }
    if (previousUser != user) {
        delete previousUser;
    }
}

void Model_ServiceLocator::fillDevParam(QString address, int port, QString user, QString password)
{
    DeviceIteminfo* dev = vn_DevForDevLogin;
    if (dev == nullptr) {
        return;
    }
    address.remove(QLatin1Char(' '));
    dev->Address = address;
    dev->Port = static_cast<quint16>(port);
    dev->User = user;
    dev->Password = password;
    // The device-login device is always one of the maker's own.
    dev->FactoryType = 0;
    bool isAddress = true;
    int loginType = kLoginByAddress;
    if (s_deviceLoginTypeRule != nullptr) {
        // Only the login type and the kind of text are taken: the port stays the typed one.
        int rulePort = port;
        QString ddnsHost;
        s_deviceLoginTypeRule(isAddress, loginType, rulePort, ddnsHost, address);
    } else if (!address.contains(QLatin1Char('.'))) {
        // A dotted text is an address (IP or domain name); anything else is a P2P identifier.
        isAddress = false;
        const bool maker = address.startsWith(QLatin1String(kMakerP2pPrefix), Qt::CaseInsensitive) &&
                           address.size() < kMakerIdLimit;
        loginType = maker ? kLoginByMakerP2p : kLoginByOtherP2p;
    }
    dev->LoginType = loginType;
    dev->m_hasP2PId = !isAddress;
    dev->P2PID = isAddress ? QString() : address;
}

void Model_ServiceLocator::destroyUserServices()
{
    setCurUser(nullptr);
    delete vn_users;
    vn_users = nullptr;
    delete vn_DevForCMSLogins;
    vn_DevForCMSLogins = nullptr;
    delete vn_DevForDevLogin;
    vn_DevForDevLogin = nullptr;
}
