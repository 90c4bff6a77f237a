#ifndef VN_ONVIF_SNAPSHOT_TEST_SUPPORT_H
#define VN_ONVIF_SNAPSHOT_TEST_SUPPORT_H

// Pieces shared by the snapshot client and snapshot download tests.

#include <string>

#include "SimSnapshotServer.h"

namespace snapshottest {

// A picture larger than one receive piece, with every byte value.
inline std::string Picture(std::size_t size = 100000)
{
    std::string picture(size, '\0');
    for (std::size_t i = 0; i < size; ++i) picture[i] = char((i * 7 + i / 251) & 0xFF);
    return picture;
}

inline onvifsim::SnapshotConfig ConfigOf(onvifsim::SnapshotAuth auth, bool opaque, onvifsim::SnapshotFault fault,
                                         const std::string& picture)
{
    onvifsim::SnapshotConfig config;
    config.auth = auth;
    config.opaque = opaque;
    config.fault = fault;
    config.picture = picture;
    return config;
}

} // namespace snapshottest

#endif
