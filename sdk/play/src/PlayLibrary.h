#ifndef VN_PLAY_LIBRARY_H
#define VN_PLAY_LIBRARY_H

#include <cstdio>
#include <mutex>
#include <string>

#include "HandleRegistry.h"

class CBaseRecordFile;
class CPlayInstance;

// The application type given at initialisation; 4 is the desktop client. It selects the
// renderer and the H.265 decoder's threading.
extern int g_AppType;

// Library-wide state of the player: what initialisation was given, the optional log file,
// the hardware-decoder limit and the live play-instance and record-file handles.
class CPlayLibrary {
public:
    static constexpr std::size_t kLogDirectoryMax = 259; // characters, without the NUL
    static constexpr const char* kVersionText = "1.UV_VERSION_MINOR.2.48";

    static CPlayLibrary& Instance();

    int Init(int appType, int drawType, const char* libraryPath);
    int Deinit();
    void InitLog(const char* path, std::size_t pathCapacity, const char* directory);

    int DrawType() const { return m_drawType; }
    std::string LogDirectory() const;
    bool HasLogFile() const;

    int SetMaxHardwareDecodeNumber(int number);
    int MaxHardwareDecodeNumber() const;

    CHandleRegistry<CPlayInstance>& Instances() { return m_instances; }
    CHandleRegistry<CBaseRecordFile>& RecordFiles() { return m_recordFiles; }

private:
    CPlayLibrary() = default;

    mutable std::mutex m_mutex; // guards the fields below
    int m_drawType = 0;         // stored for the live family; nothing reads it
    std::FILE* m_logFile = nullptr;
    std::string m_logDirectory;
    int m_maxHardwareDecode = 0;
    CHandleRegistry<CPlayInstance> m_instances;
    CHandleRegistry<CBaseRecordFile> m_recordFiles;
};

#endif
