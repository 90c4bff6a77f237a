#pragma once

#include <QString>

// The add and modify device dialog. For now it carries only its static rule that derives a
// device's login type from the text typed as its address, which other callers share.
class Widget_Device_Add
{
public:
    // A text with a dot is an address (IP or domain name): nothing changes. Anything else is
    // a P2P ID: isAddress is cleared and loginType set by the ID's leading letters; an ID of
    // the ID-directory service also sets port to 0. ddnsHost is never changed.
    static void setDeviceLoginType(bool& isAddress, int& loginType, int& port, QString& ddnsHost, QString text);

    // Login types the rule gives.
    static constexpr int kLoginDirectory = 1;
    static constexpr int kLoginGenericP2P = 2;
    static constexpr int kLoginP2PServiceSet2 = 3;
    static constexpr int kLoginPartnerP2P = 4;
    static constexpr int kLoginMakerP2P = 5;
    static constexpr int kLoginP2PServiceSet1 = 8;
    // IDs with the short-ID prefixes are shorter than this; longer ones belong to others.
    static constexpr int kShortIdLimit = 20;
};
