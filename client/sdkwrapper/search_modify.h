#ifndef VN_SDKWRAPPER_SEARCH_MODIFY_H
#define VN_SDKWRAPPER_SEARCH_MODIFY_H

// The maker's LAN search and network change as JSON: a search hands the caller one JSON
// text per found device and then a null text, after which its context is gone; a change
// is turned into the network SDK's fixed-layout record and sent by it.

#include <json/json.h>

#include <string>

#include "VNNet.h"
#include "vn_sdk_wrapper.h"

class search_modify {
public:
    // 0 once started, -3 when the text is not a JSON object.
    static int search(const char* json, vn_json_callback callback, void* user);
    // 0 when the SDK reports the change delivered, -1 when not, -3 when the text is not JSON.
    static int modify(const char* json);

    // The SDK's search callback; `context` is the search's own record. Returns 1.
    static int VNNetSearchDevCallbackFun(const SearchDevRsp* device, void* context);

    // The change's record for a parsed request.
    static VNNetNewDevInfoParam new_dev_info(const Json::Value& request);
    // One found device as the JSON object handed to the caller.
    static Json::Value found_device(const SearchDevRsp& device);
    // The four numbers of a dotted-quad text, or false (and `out` untouched) when it is not one.
    static bool parse_address(const std::string& text, uint8_t (&out)[4]);
};

#endif
