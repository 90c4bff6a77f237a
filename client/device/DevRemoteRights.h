#pragma once

#include <cstdint>

// The logged-in device user's own rights on the device, from its login response. Channel n
// is allowed when the user flag is set and bit n is set: in the 32-bit mask for n below 32,
// else bit n % 32 of word n / 32 - 1 of the extension array.
struct DevRemoteRights {
    static constexpr int kExtensionWords = 8;
    // Which rights a reader asks for (bits): a check of one kind reads only its own words.
    enum Kinds { kPreview = 1, kPlayBack = 2, kBackup = 4, kPtzControl = 8, kAll = 15 };

    uint32_t PreviewChannel = 0;
    uint32_t PlayBackChannel = 0;
    uint32_t BackupChannel = 0;
    uint32_t PtzControlChannel = 0;
    bool UserPreview = false;
    bool UserPlayBack = false;
    bool UserBackup = false;
    bool UserPtzControl = false;
    uint32_t PreviewChannel_EX[kExtensionWords] = {};
    uint32_t PlayBackChannel_EX[kExtensionWords] = {};
    uint32_t BackupChannel_EX[kExtensionWords] = {};
    uint32_t PtzControlChannel_EX[kExtensionWords] = {};
};
