#pragma once

#include <QString>

// Process-wide values fixed by main at start and read by the rest of the client: program
// and company name, the paths of the settings file, the status file and the window icon,
// and the number of playback windows. Each value is created on first access under a mutex
// of its own and destroyed by an exit handler; after that its accessor returns null.
// The values themselves are not locked: main sets them on the GUI thread before any worker
// reads them.
class GlobalArg
{
public:
    static QString* companyName();
    static QString* programName();
    static QString* settingConfigPath();
    static QString* statusConfigPath();
    static QString* windowIconPath();
    static int* supportPlayBackWnd();

    // Sets the identity values from the executable's path: the program name is its complete
    // base name; the settings file is the executable's folder + the lower-cased program name
    // + ".ini"; the status file and window icon lie in the same folder. The lower-cased name
    // is the one form of the program's file names on a case-sensitive file system.
    static void initFromExecutable(const QString& appFilePath);

    // The executable's folder with a trailing "/", as initFromExecutable took it.
    static QString programFolder();

    static constexpr int kSupportedPlayBackWnd = 16;
};
