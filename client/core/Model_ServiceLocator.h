#pragma once

class VNAppSettings;
class VNStyleSheet;

// Registry of the client's shared models and services. Holds the login type that decides
// between the account folders and the device folders of the settings.
class Model_ServiceLocator
{
public:
    // 0 after a login with a local account, non-zero after a login straight to one device.
    static int vn_nLoginType;

    // The settings object of the run.
    static VNAppSettings* getSettings();

    // The style-sheet provider of the widget kit. The provider lives above this layer, so the
    // code that creates the user services builds it and stores it here once; it stays for the
    // whole run. Null until then.
    static VNStyleSheet* getWidgetStyleSheet();
    static void setWidgetStyleSheet(VNStyleSheet* styleSheet);

private:
    static VNStyleSheet* s_widgetStyleSheet;
};
