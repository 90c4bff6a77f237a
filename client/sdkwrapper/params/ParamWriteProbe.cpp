#include "ParamWriteProbe.h"

#include <algorithm>

#include "ParamRefusal.h"

namespace vnparam {

namespace {

thread_local ParamWriteProbe* t_probe = nullptr;
constexpr int kValuesPerKey = 8;

// A value of each leaf: its path from the answer's root and the key it stands under (the
// nearest member name; the values of a plain array, and the {"item": n} of an item list, stand
// under the list's key).
struct Leaf {
    std::vector<Json::Value::ArrayIndex> indices;
    std::vector<std::string> names;  // per step: the member name, or empty for an index
    std::string key;
};

void leaves(const Json::Value& node, const std::string& key, Leaf& at, std::vector<Leaf>& out)
{
    if (node.isObject()) {
        const bool item = node.size() == 1 && node.isMember("item") && !at.names.empty() && at.names.back().empty();
        for (const std::string& name : node.getMemberNames()) {
            at.names.push_back(name);
            at.indices.push_back(0);
            leaves(node[name], item ? key : name, at, out);
            at.names.pop_back();
            at.indices.pop_back();
        }
        return;
    }
    if (node.isArray()) {
        for (Json::Value::ArrayIndex i = 0; i < node.size(); ++i) {
            at.names.emplace_back();
            at.indices.push_back(i);
            leaves(node[i], key, at, out);
            at.names.pop_back();
            at.indices.pop_back();
        }
        return;
    }
    if (node.isNull() || key.empty()) return;
    Leaf leaf = at;
    leaf.key = key;
    out.push_back(std::move(leaf));
}

Json::Value& resolve(Json::Value& root, const Leaf& leaf)
{
    Json::Value* node = &root;
    for (std::size_t s = 0; s < leaf.names.size(); ++s) {
        node = leaf.names[s].empty() ? &(*node)[leaf.indices[s]] : &(*node)[leaf.names[s]];
    }
    return *node;
}

// Values other than `value` of its type: the first that the writer tells apart is enough.
std::vector<Json::Value> changes(const Json::Value& value)
{
    if (value.isBool()) return {Json::Value(!value.asBool())};
    if (value.isString()) return {Json::Value(value.asString() == "a" ? "b" : "a"), Json::Value("1")};
    if (value.isDouble() && !value.isIntegral()) return {Json::Value(value.asDouble() + 1.0)};
    if (value.isIntegral()) {
        if (value.isUInt64() && value.asUInt64() == 0) return {Json::Value(1), Json::Value(2)};
        return {Json::Value(0), Json::Value(1)};
    }
    return {};
}

}  // namespace

ParamWriteProbe::ParamWriteProbe()
    : outer_(t_probe)
{
    t_probe = this;
}

ParamWriteProbe::~ParamWriteProbe()
{
    t_probe = outer_;
}

void ParamWriteProbe::text(std::size_t width)
{
    if (t_probe == nullptr) return;
    const std::string key = ParamRefusal::lastKey();
    if (!key.empty()) t_probe->texts_.emplace(key, width);
}

void ParamWriteProbe::secret(const char* key)
{
    if (t_probe != nullptr && key != nullptr) t_probe->secrets_.insert(key);
}

void ParamWriteProbe::port(const char* key)
{
    if (t_probe != nullptr && key != nullptr) t_probe->ports_.insert(key);
}

void ParamWriteProbe::describe(ParamForm& form, const Json::Value& answer, const Writer& write)
{
    ParamWriteProbe probe;
    std::vector<uint8_t> base;
    if (!write(answer, base)) return;
    std::vector<Leaf> all;
    Leaf root;
    leaves(answer, std::string(), root, all);
    std::set<std::string> written;
    // A key of a long list is judged by its first values: the writer converts the whole
    // record for each value tried.
    std::map<std::string, int> tried;
    Json::Value changed = answer;
    std::vector<uint8_t> bytes;
    for (const Leaf& leaf : all) {
        if (written.count(leaf.key) != 0 || ++tried[leaf.key] > kValuesPerKey) continue;
        Json::Value& slot = resolve(changed, leaf);
        const Json::Value kept = slot;
        for (const Json::Value& other : changes(kept)) {
            slot = other;
            if (!write(changed, bytes) || bytes != base) {
                written.insert(leaf.key);
                break;
            }
        }
        slot = kept;
    }
    // What this probe found adds to what others found: secrets the reader named stay secrets
    // whether or not the writer writes them back.
    const auto add = [](std::vector<std::string>& to, const std::string& key) {
        if (std::find(to.begin(), to.end(), key) == to.end()) to.push_back(key);
    };
    form.writesKnown = true;
    for (const std::string& key : written) add(form.writes, key);
    for (const auto& text : probe.texts_) {
        const auto same = [&](const std::pair<std::string, std::size_t>& t) { return t.first == text.first; };
        if (std::none_of(form.texts.begin(), form.texts.end(), same)) form.texts.push_back(text);
    }
    for (const std::string& key : probe.secrets_) add(form.secrets, key);
    for (const std::string& key : probe.ports_) add(form.ports, key);
}

}  // namespace vnparam
