#pragma once

#include <QString>

class DeviceIteminfo;

// What the main window asks of the device web page of a device login. The web page's class
// lives above this layer and implements it; the window finds it with dynamic_cast. Every
// call has an empty default.
class VNWebPageHooks
{
public:
    virtual ~VNWebPageHooks() = default;

    virtual void setDev(DeviceIteminfo* device) { (void)device; }
    // Loads the device's login page once a device is bound.
    virtual void startPage(int mode, QString edition, QString language)
    {
        (void)mode;
        (void)edition;
        (void)language;
    }
    virtual void closeJsonHandle() {}
    // Closes every device session the page opened.
    virtual void CloseAllStream() {}
    // The host window's new size for the web view.
    virtual void SendChangeSize(int width, int height)
    {
        (void)width;
        (void)height;
    }
};
