#ifndef VN_ONVIF_PARAM_USER_H
#define VN_ONVIF_PARAM_USER_H

#include "VNParamBase.h"

struct _tds__GetUsersResponse;

// The login user's entry of the camera's user list. The device session runs its query
// right after GetCapabilities: whether the list can be read tells whether the login user
// may administer the camera.
class CVNParamUser : public CVNParamBase {
public:
    // GetUsers; copies the login user's record (at most the caller's size and 65 bytes)
    // into the record buffer when one is given. True when the list was read, also when no
    // entry matched.
    bool QueryParamEx(const VNNetQueryParamParamEx* param) override;
    // One SetUser with an entry per list record (65 bytes apart): name, password and the
    // level Administrator or, for a zero Administrator byte, User. Fails without a
    // request when the list is empty.
    bool SetParam(const VNNetSetParamParam* param) override;

    // The entry of the answer named like the user, filled with the given password; false
    // when no entry matches.
    static bool ReadUser(const _tds__GetUsersResponse& answer, const std::string& user, const std::string& password,
                         VNNet_UserRecord_s& record);
};

#endif
