#include "ParamFormProbe.h"

#include <algorithm>
#include <utility>

namespace vnparam {

namespace {
// The probe running on this thread: the kit's tables report their switches to it.
thread_local ParamFormProbe* t_probe = nullptr;
}  // namespace

ParamFormProbe::ParamFormProbe()
    : outer_(t_probe)
{
    t_probe = this;
}

ParamFormProbe::~ParamFormProbe()
{
    t_probe = outer_;
}

void ParamFormProbe::markSwitch(const char* key)
{
    if (t_probe == nullptr || key == nullptr) return;
    std::vector<std::string>& switches = t_probe->switches_;
    if (std::find(switches.begin(), switches.end(), key) == switches.end()) switches.emplace_back(key);
}

void ParamFormProbe::markSecret(const char* key)
{
    if (t_probe == nullptr || key == nullptr) return;
    std::vector<std::string>& secrets = t_probe->secrets_;
    if (std::find(secrets.begin(), secrets.end(), key) == secrets.end()) secrets.emplace_back(key);
}

void ParamFormProbe::placeChanges(const Json::Value& before, const Json::Value& after, std::size_t at)
{
    differs(before, after, at);
}

// One walk of both trees, with no copies of names or subtrees and no equality test per level:
// the probe converts the record once per byte, so whatever a flip costs beyond its conversion
// is paid once per byte of the record.
bool ParamFormProbe::differs(const Json::Value& before, const Json::Value& after, std::size_t at)
{
    if (before.type() != after.type()) return true;
    if (before.isArray()) {
        const Json::ArrayIndex n = std::min(before.size(), after.size());
        bool any = before.size() != after.size();
        for (Json::ArrayIndex i = 0; i < n; ++i) any = differs(before[i], after[i], at) || any;
        return any;
    }
    if (!before.isObject()) return !(before == after);
    bool any = false;
    for (auto it = before.begin(); it != before.end(); ++it) {
        const char* end = nullptr;
        const char* name = it.memberName(&end);
        const Json::Value* now = after.find(name, end);
        // Bytes are flipped in ascending order: the first place a key gets is its own.
        if (now == nullptr || differs(*it, *now, at)) {
            place(std::string_view(name, std::size_t(end - name)), at);
            any = true;
        }
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        const char* end = nullptr;
        const char* name = it.memberName(&end);
        if (before.find(name, end) == nullptr) {
            place(std::string_view(name, std::size_t(end - name)), at);
            any = true;
        }
    }
    return any;
}

void ParamFormProbe::place(std::string_view name, std::size_t at)
{
    if (places_.find(name) == places_.end()) places_.emplace(std::string(name), at);
}

ParamForm ParamFormProbe::form() const
{
    std::vector<std::pair<std::size_t, std::string>> placed;
    placed.reserve(places_.size());
    for (const auto& entry : places_) placed.emplace_back(entry.second, entry.first);
    std::sort(placed.begin(), placed.end());
    ParamForm form;
    form.keys.reserve(placed.size());
    for (auto& entry : placed) form.keys.push_back(std::move(entry.second));
    form.switches = switches_;
    form.secrets = secrets_;
    return form;
}

}  // namespace vnparam
