#pragma once

// Filter modes of the tree proxies, handed to the nodes' compare(). A mode decides per node
// kind which nodes a page shows.
namespace TreeFilterMode {
enum Mode {
    kNameMatch = 0,            // groups and channels by name
    kChannelNameMatch = 1,     // every group, channels by name
    kGroupsOnly = 2,           // groups by name, no channels
    kDeviceView = 3,           // the device view without the group tree
    kLocalRecordSchedule = 4,  // channels the user may schedule, by name
    kFaceGroups = 5,           // groups of face devices
    kFaceDevices = 6,          // face-device nodes
};
}  // namespace TreeFilterMode
