/*
 * Carries one JSON request to one operation of a registered page and turns the outcome into a
 * result code. Both entry points parse the request first, so a malformed one is answered without
 * taking the request lock. The page's device is then set and the operation run inside a single
 * with_param_page call, because pages are shared between devices. Results leave the lambda through
 * captured locals.
 */
#include "param_request.h"

#include <json/json.h>

#include <cstring>
#include <utility>

#include "CParamBase.h"
#include "ParamQueryFailure.h"
#include "ParamRefusal.h"
#include "ParamTextBuffer.h"
#include "json_read.h"
#include "param_registry.h"

namespace vnwrap {

namespace {

// Result codes of both entry points. The -6 for an empty or too long answer is not among them: it
// comes from copy_answer.
constexpr int kDone = 0;
constexpr int kFailed = -1;
constexpr int kNotJson = -3;
constexpr int kNoPage = -11;
constexpr int kNoRight = -18;

// Query types.
constexpr int32_t kQueryFiltered = 900;
constexpr int32_t kQueryAll = 1000;
constexpr int32_t kQueryAllSecondForm = 1100;
constexpr int32_t kQueryAllVariant = 1200;
constexpr int32_t kGetAll = 1300;
constexpr int32_t kQueryNumberFirst = 300;
constexpr int32_t kQueryNumberLast = 554;
// Set types.
constexpr int32_t kModifyPassword = 800;
constexpr int32_t kSaveAll = 2000;
// Both: one item (typically a channel).
constexpr int32_t kItemFirst = 0;
constexpr int32_t kItemLast = 254;

// A missing key reads as 0; a key of another type than a 32-bit integer is refused.
bool read_request_int(const Json::Value& object, const char* key, int32_t& out)
{
    out = 0;
    const Json::Value* v = object.find(key, key + std::strlen(key));
    if (v == nullptr) return true;
    // JsonCpp's isInt also accepts a real number with an integral value, so 900.0 passes, while
    // "900", null and 3000000000 are refused.
    if (!v->isInt()) return false;
    out = v->asInt();
    return true;
}

bool is_item(int32_t type)
{
    // Both ends belong to the range: 0 and 254 are items, 255 is not.
    return type >= kItemFirst && type <= kItemLast;
}

}  // namespace

bool read_param_request(const char* json, param_request& out)
{
    Json::Value request;
    if (!parse_object(json, request)) return false;
    // Filled apart from `out`, so a text that is no object leaves the caller's request untouched.
    param_request parsed;
    // A value of the wrong type only clears the flag and the read still succeeds. That keeps the
    // codes apart: broken JSON gives -3, a "message" of "x" gives -11, and a "type" of "x" gives
    // -1.
    parsed.message_valid = read_request_int(request, "message", parsed.message);
    parsed.type_valid = read_request_int(request, "type", parsed.type);
    parsed.data = read_string(request, "data");
    out = std::move(parsed);
    return true;
}

std::string route_param_query(CParamBase& page, const param_request& request)
{
    if (!request.type_valid) return CParamBase::kAnswerFailed;
    const int32_t type = request.type;
    // Exact types are matched first, then the two ranges. Type 5 reaches QueryOne(5), 554 reaches
    // QueryByNumber(554), and 555 matches nothing and answers as failed.
    switch (type) {
    case kQueryFiltered: return page.QueryAll(request.data);
    case kQueryAll: return page.QueryAll(false);
    case kQueryAllSecondForm: return page.QueryAll2();
    case kQueryAllVariant: return page.QueryAll(true);
    case kGetAll: return page.GetAll();
    default: break;
    }
    if (is_item(type)) return page.QueryOne(type);
    if (type >= kQueryNumberFirst && type <= kQueryNumberLast) return page.QueryByNumber(type);
    return CParamBase::kAnswerFailed;
}

int route_param_set(CParamBase& page, const param_request& request, std::string text, bool& served)
{
    served = true;
    if (request.type_valid) {
        // The text is handed on, not copied: a large page's save is hundreds of kilobytes.
        if (request.type == kModifyPassword) return page.ModifyPassword(std::move(text));
        if (request.type == kSaveAll) return page.SaveAll(std::move(text));
        if (is_item(request.type)) return page.SaveOne(request.type, std::move(text));
    }
    served = false;
    return CParamBase::kSaveFailed;
}

int param_query_result(const std::string& answer, char* buffer, int size)
{
    // The two marker texts are compared before anything is copied, so neither lands in the
    // caller's buffer as if it were page data.
    if (answer == CParamBase::kAnswerFailed) return kFailed;
    if (answer == CParamBase::kAnswerNoRight) return kNoRight;
    return copy_answer(answer, buffer, size);
}

int param_set_result(int pageResult)
{
    if (pageResult == CParamBase::kSaveDone) return kDone;
    if (pageResult == CParamBase::kSaveNoRight) return kNoRight;
    return kFailed;
}

int query_param_page(CVNDevice* device, const char* json, char* buffer, int size)
{
    param_request request;
    if (!read_param_request(json, request)) return kNotJson;
    if (!request.message_valid) return kNoPage;
    int result = kFailed;
    // Cleared before the page runs, so that a reason left by an earlier request is not reported
    // for this one.
    vnparam::ParamQueryFailure::clear();
    const bool found = with_param_page(request.message, [&](CParamBase& page) {
        page.set_device(device);
        std::string answer = route_param_query(page, request);
        result = param_query_result(answer, buffer, size);
        // The reason goes where the answer would have gone; the result stays the failure.
        if (result == kFailed && !vnparam::ParamQueryFailure::reason().empty()) {
            copy_answer(vnparam::ParamQueryFailure::reason(), buffer, size);
        }
        // Moves the answer away, so it has to follow param_query_result, which still reads it.
        vnparam::ParamTextBuffer::give(std::move(answer));
        // Only a query whose answer reached the buffer describes the form; an answer too long for
        // the buffer does not. It runs inside the lambda because the page may be used only under
        // the request lock.
        if (result == kDone) remember_param_form(request.message, page);
    });
    return found ? result : kNoPage;
}

int set_param_page(CVNDevice* device, const char* json, const char* text)
{
    // Done ahead of parsing, so that a request rejected with -3 or -11 does not leave the key of
    // an earlier save behind.
    forget_refused_param_key();
    param_request request;
    if (!read_param_request(json, request)) return kNotJson;
    if (!request.message_valid) return kNoPage;
    std::string value = vnparam::ParamTextBuffer::take();
    // A null text keeps what was taken from ParamTextBuffer as the value to save; any other text,
    // even an empty one, replaces it.
    if (text != nullptr) value.assign(text);
    int result = kFailed;
    const bool found = with_param_page(request.message, [&](CParamBase& page) {
        page.set_device(device);
        bool served = false;
        // Moving out of the captured value is sound because with_param_page runs the lambda at
        // most once.
        const int pageResult = route_param_set(page, request, std::move(value), served);
        result = served ? param_set_result(pageResult) : kFailed;
    });
    return found ? result : kNoPage;
}

std::string refused_param_key()
{
    return vnparam::ParamRefusal::firstKey();
}

void forget_refused_param_key()
{
    vnparam::ParamRefusal::clear();
}

}  // namespace vnwrap
