// The avcC and hvcC builders and the ADTS reader fed device bytes: a start code is put in
// front of most inputs so the parameter-set parsers see them.
#include <cstdint>
#include <vector>

#include "Mp4CodecConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> unit = {0, 0, 0, 1};
    unit.insert(unit.end(), data, data + size);
    if (size > 0 && data[0] % 4 != 0) {
        // Split the input into several units at input-chosen places.
        for (size_t i = 5; i + 4 < unit.size(); i += 1 + data[i % size] % 64) {
            unit[i] = 0;
            unit[i + 1] = 0;
            unit[i + 2] = 0;
            unit[i + 3] = 1;
            i += 4;
        }
    }
    vn_extra_data_h264(unit.data(), unit.size());
    vn_extra_data_h265(unit.data(), unit.size());
    vn_extra_data_h265(data, size);
    Mp4AdtsToAudioSpecificConfig(data, size);
    return 0;
}
