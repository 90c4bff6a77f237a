#ifndef VN_ONVIF_SEARCH_MODIFY_H
#define VN_ONVIF_SEARCH_MODIFY_H

// The ONVIF wrapper's LAN search: runs the ONVIF SDK's WS-Discovery search and hands the
// caller one JSON text per found device (the maker's LAN search keys), then a null text
// when the search has ended. One search at a time: a new start stops the earlier search
// first, so its results never reach a caller that has moved on.
//
// Start and stop are called from one thread (the GUI thread); the SDK calls the result
// callback on its own thread, and never again once the SDK's stop has returned.

#include <atomic>
#include <string>

#include "VNNet.h"
#include "vn_sdk_wrapper.h"

class onvif_search_modify {
public:
    // The JSON text is not read. -1 for a null callback or user pointer, else 0.
    static int search_device_start(const char* json, vn_json_callback callback, void* user);
    // Stops the running search, if any; 0.
    static int search_device_stop();
    // The result callback handed to the SDK: a device, or null at the end of the search.
    static void search_device_callback_process(const SearchDevRsp* device, void* context);

    // One found device as the JSON object the caller receives.
    static std::string device_json(const SearchDevRsp& device);

private:
    struct search_context;

    static std::atomic<bool> bsearch_;
    static void* search_device_handle_;
    static search_context* context_;
};

#endif
