#pragma once

// Gives the windows the parts of the client that live above them: the lock screen each
// window shows while the client is locked, and the switch-user form of the title bar. Run
// once at start-up, before the main window is built.
class WindowServices
{
public:
    static void install();
};
