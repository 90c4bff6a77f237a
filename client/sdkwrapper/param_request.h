#ifndef VN_SDKWRAPPER_PARAM_REQUEST_H
#define VN_SDKWRAPPER_PARAM_REQUEST_H

// Parameter requests of vn_query_param and vn_set_param: the request text
// {"message": page number, "type": operation, "data": text for a filtered query}, its
// routing to one operation of the page registered for the number, and the translation of
// the page's answer into a result code.

#include <cstdint>
#include <string>

class CParamBase;
class CVNDevice;

namespace vnwrap {

struct param_request {
    // False when "message" is there but is no 32-bit integer: no page can match.
    bool message_valid = true;
    int32_t message = 0;
    // False when "type" is there but is no 32-bit integer: no operation serves it.
    bool type_valid = true;
    int32_t type = 0;
    std::string data;
};

// Reads a request text; a missing key reads as 0 or the empty text. False when the text is
// no JSON object.
bool read_param_request(const char* json, param_request& out);

// Runs the query operation that the type selects and returns the page's answer; "err"
// when no operation serves the type.
std::string route_param_query(CParamBase& page, const param_request& request);
// Runs the save operation that the type selects and returns the page's result; false in
// `served` when no operation serves the type.
int route_param_set(CParamBase& page, const param_request& request, std::string text, bool& served);

// 0 with the answer and its NUL in the buffer, or -1 ("err"), -18 ("no_right"), -6 (empty,
// or not shorter than size). The buffer is written only for 0 (query_param_page also writes
// the reason of a -1 when the page gave one, ParamQueryFailure.h).
int param_query_result(const std::string& answer, char* buffer, int size);
// 0 for 1, -18 for 2, -1 for anything else.
int param_set_result(int pageResult);

// The whole request for a device that exists: -3, -11, or the result of the page's answer.
int query_param_page(CVNDevice* device, const char* json, char* buffer, int size);
int set_param_page(CVNDevice* device, const char* json, const char* text);
// The key of the value that this thread's last set_param_page refused (a number outside its
// field or a value of the wrong kind), so that the page can mark that field; empty when the
// save refused no value or the value stood under no key.
std::string refused_param_key();
// Forgets the refused key, for a save that never reached a page.
void forget_refused_param_key();

}  // namespace vnwrap

#endif
