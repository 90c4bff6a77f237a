#include "Widget_Device_Add.h"

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"

#include <iterator>

namespace {

struct PrefixRule {
    const char* prefix;
    Qt::CaseSensitivity cs;
    bool shortIdsOnly;  // only for texts shorter than kShortIdLimit
    int loginType;
    bool clearsPort;
};

// Checked in order; the first match wins.
const PrefixRule kRules[] = {
    {"sn", Qt::CaseSensitive, false, Widget_Device_Add::kLoginDirectory, true},
    {"CHA", Qt::CaseInsensitive, true, Widget_Device_Add::kLoginPartnerP2P, false},
    {"ZKP", Qt::CaseSensitive, false, Widget_Device_Add::kLoginPartnerP2P, false},
    {"ZKQ", Qt::CaseSensitive, false, Widget_Device_Add::kLoginPartnerP2P, false},
    {"VNV", Qt::CaseInsensitive, true, Widget_Device_Add::kLoginMakerP2P, false},
    {"BSC", Qt::CaseInsensitive, false, Widget_Device_Add::kLoginMakerP2P, false},
    {"DS", Qt::CaseSensitive, false, Widget_Device_Add::kLoginDirectory, false},
};

} // namespace

void Widget_Device_Add::setDeviceLoginType(bool& isAddress, int& loginType, int& port, QString& /*ddnsHost*/,
                                           QString text)
{
    if (text.contains(QLatin1Char('.'))) {
        return;
    }
    isAddress = false;
    for (const PrefixRule& rule : kRules) {
        if (!text.startsWith(QLatin1String(rule.prefix), rule.cs)) {
            continue;
        }
        if (rule.shortIdsOnly && text.size() >= kShortIdLimit) {
            continue;
        }
        loginType = rule.loginType;
        if (rule.clearsPort) {
            port = 0;
        }
        return;
    }
    const VNAppSettings* s = Model_ServiceLocator::getSettings();
    if (s != nullptr && s->m_bP2PServiceSet1) {
        loginType = kLoginP2PServiceSet1;
    } else if (s != nullptr && s->m_bP2PServiceSet2) {
        loginType = kLoginP2PServiceSet2;
    } else {
        loginType = kLoginGenericP2P;
    }
}
