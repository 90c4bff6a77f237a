// Fuzz entry of the upgrade session's channel-list reading: any text is either refused or
// gives masks with word 0 of the extended mask clear.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    upgrade::channel_masks masks;
    const int result = upgrade::parse_channels(text, masks);
    if (result != 0 && result != -14) std::abort();
    if (result == 0 && masks.extended[0] != 0) std::abort();
    (void)upgrade::type_code(text);
    return 0;
}
