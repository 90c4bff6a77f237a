#include "DispatchFakes.h"

namespace DispatchFakes {

std::vector<std::string>& calls()
{
    static std::vector<std::string> list;
    return list;
}

void record(const char* name) { calls().emplace_back(name); }

const char*& startStatus()
{
    static const char* status = nullptr;
    return status;
}

bool& refuseLocalStart()
{
    static bool refuse = false;
    return refuse;
}

device_login_param& lastLogin()
{
    static device_login_param param{};
    return param;
}

int login(const char* name, const device_login_param* param)
{
    record(name);
    // A null request is stored as a blank record, not skipped.
    lastLogin() = param != nullptr ? *param : device_login_param{};
    return int(valueOf(name));
}

int& pictureId()
{
    static int id = 0;
    return id;
}

int nextPictureId() { return pictureId(); }

int& lastPictureId()
{
    static int id = 0;
    return id;
}

// Ranges from 1000 to 8000992, so it fits an int answer.
long long valueOf(const std::string& name)
{
    // Distinct, non-zero and never one of the refusal values.
    return 1000 + static_cast<long long>(std::hash<std::string>{}(name) % 1000000) * 8;
}

}  // namespace DispatchFakes
