/*
 * Loads and unloads the decoder and PNG libraries and keeps the settings that the whole player
 * shares. Init comes before InitLog, because Init clears the log directory that InitLog stores.
 * Deinit unloads the libraries and closes the log file, after which InitLog can open another.
 * Callers reach this state through Instance.
 */
#include "PlayLibrary.h"

#include <cstring>

#include "SysMMTimerMngr.h"
#include "decoder/FFmpegDecoder.h"
#include "decoder/Hisi265Decoder.h"
#include "render/VnPng.h"

int g_AppType = 0;

CPlayLibrary& CPlayLibrary::Instance()
{
    // Built on the first call; C++ runs this construction once even when several threads arrive
    // together.
    static CPlayLibrary library;
    return library;
}

int CPlayLibrary::Init(int appType, int drawType, const char* libraryPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    g_AppType = appType;
    m_drawType = drawType;
    CFFmpegDecoder::LoadDll(libraryPath);
    CHisi265Decoder::LoadDll(libraryPath);
    CHisi265Decoder::SetApplicationType(appType);
    vn_png::load_dll(libraryPath);
    m_logDirectory.clear();
    return 0;
}

int CPlayLibrary::Deinit()
{
    CFFmpegDecoder::UnLoadDll();
    CHisi265Decoder::UnLoadDll();
    vn_png::unload_dll();
    Singleton<CSysMMTimerMngr>::destroy();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_logFile != nullptr) {
        std::fclose(m_logFile);
        m_logFile = nullptr;
    }
    return 0;
}

void CPlayLibrary::InitLog(const char* path, std::size_t pathCapacity, const char* directory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The first log file opened stays until Deinit; a later call changes neither it nor the
    // directory.
    if (m_logFile != nullptr) {
        return;
    }
    // The path field is a fixed-size text that a caller may leave unterminated.
    const std::string file(path, strnlen(path, pathCapacity));
    if (!file.empty()) {
        m_logFile = std::fopen(file.c_str(), "a");
    }
    if (directory != nullptr) {
        m_logDirectory.assign(directory, strnlen(directory, kLogDirectoryMax));
    }
}

std::string CPlayLibrary::LogDirectory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logDirectory;
}

bool CPlayLibrary::HasLogFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logFile != nullptr;
}

int CPlayLibrary::SetMaxHardwareDecodeNumber(int number)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A negative limit becomes 0, and the caller gets back the number in force: -3 returns 0, 4
    // returns 4.
    m_maxHardwareDecode = number < 0 ? 0 : number;
    CFFmpegDecoder::SetMaxHardwareDecodeNumber(m_maxHardwareDecode);
    return m_maxHardwareDecode;
}

int CPlayLibrary::MaxHardwareDecodeNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_maxHardwareDecode;
}
