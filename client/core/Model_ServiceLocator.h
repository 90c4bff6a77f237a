#pragma once

// Registry of the client's shared models and services. Holds the login type that decides
// between the account folders and the device folders of the settings.
class Model_ServiceLocator
{
public:
    // 0 after a login with a local account, non-zero after a login straight to one device.
    static int vn_nLoginType;
};
