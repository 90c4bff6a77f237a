#pragma once

// Gives the windows and the lower layers the parts of the client that live above them: the
// lock screen each window shows while the client is locked, the switch-user form of the title
// bar, and the add-device dialog's login-type rule for the device-login device. Run once at
// start-up, before the login dialog and the main window are built.
class WindowServices
{
public:
    static void install();
};
