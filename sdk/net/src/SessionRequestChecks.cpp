#include "SessionRequestChecks.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vnnet {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A thumbnail list must have records, and its first record's size must fit a slot.
template <class Param>
bool ThumbnailList(const Param& param, uint32_t slotBytes)
{
    if (param.list_param == nullptr || param.list_param_size <= 0) return false;
    uint32_t structSize = 0;
    std::memcpy(&structSize, param.list_param, sizeof structSize);
    return structSize != 0 && structSize <= slotBytes;
}

// Picture names are built from the folder in 260 bytes: a longer folder is refused before
// anything is made.
bool ThumbnailFolder(const char* folder)
{
    if (folder == nullptr || strnlen(folder, CSessionRequestChecks::kThumbnailFolderMaxChars + 1) >
                                 CSessionRequestChecks::kThumbnailFolderMaxChars) {
        return false;
    }
    return CSessionRequestChecks::MakeFolders(folder);
}

}  // namespace

bool CSessionRequestChecks::MakeFolders(const std::string& path)
{
    if (path.empty()) return false;
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string level = path.substr(0, at);
        if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return IsFolder(path);
}

bool CSessionRequestChecks::PlaybackThumbnails(const VNNetPlaybackThumbnailsParam& param)
{
    if (!ThumbnailFolder(param.folder)) return false;
    return ThumbnailList(param, kPlaybackThumbnailSlotBytes);
}

bool CSessionRequestChecks::ChannelThumbnails(const VNNetChannelThumbnailsParam& param)
{
    if (!ThumbnailFolder(param.folder)) return false;
    return ThumbnailList(param, kChannelThumbnailSlotBytes);
}

bool CSessionRequestChecks::DownloadByFile(const VNNetDownloadByFileParam& param)
{
    if (param.paths == nullptr || param.list == nullptr || param.count <= 0) return false;
    return param.listKind == kListKindRecords || param.listKind == kListKindNewRecords;
}

bool CSessionRequestChecks::DownloadByTime(const VNNetDownloadByTimeParam& param)
{
    // The expected size divides the progress percentage.
    return param.totalSize != 0;
}

}  // namespace vnnet
