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

void ParamFormProbe::placeChanges(const Json::Value& before, const Json::Value& after, std::size_t at)
{
    if (before == after) return;
    if (before.isObject() && after.isObject()) {
        std::vector<std::string> names = before.getMemberNames();
        for (std::string& name : after.getMemberNames()) {
            if (!before.isMember(name)) names.push_back(std::move(name));
        }
        for (const std::string& name : names) {
            const Json::Value* was = before.find(name.data(), name.data() + name.size());
            const Json::Value* now = after.find(name.data(), name.data() + name.size());
            if (was != nullptr && now != nullptr && *was == *now) continue;
            // Bytes are flipped in ascending order: the first place a key gets is its own.
            places_.emplace(name, at);
            if (was != nullptr && now != nullptr) placeChanges(*was, *now, at);
        }
    } else if (before.isArray() && after.isArray()) {
        const Json::ArrayIndex n = std::min(before.size(), after.size());
        for (Json::ArrayIndex i = 0; i < n; ++i) placeChanges(before[i], after[i], at);
    }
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
    return form;
}

}  // namespace vnparam
