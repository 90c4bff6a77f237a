#include "JsonPage.h"

#include <json/json.h>

#include <memory>

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"

namespace {

bool isJson(const std::string& text)
{
    Json::CharReaderBuilder builder;
    // Text after the value makes it no JSON text: the device would get something else
    // than what was checked.
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value ignored;
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &ignored, &errors);
}

}  // namespace

void JsonPage::onAnswer(const char* text, uint32_t size, void* user)
{
    if (user == nullptr) return;
    auto* answer = static_cast<std::string*>(user);
    if (text == nullptr) {
        answer->clear();
        return;
    }
    answer->assign(text, size);
    // A reply that carries its own NUL ends there.
    const std::size_t end = answer->find('\0');
    if (end != std::string::npos) answer->resize(end);
}

std::string JsonPage::QueryAll(std::string data)
{
    if (data.empty() || !isJson(data)) return kAnswerFailed;
    CVNDevice* dev = device();
    if (dev == nullptr) return kAnswerFailed;
    std::string answer;
    VNNetQueryParamJsonParam param{};
    param.msgType = uint32_t(kMessage);
    param.json = data.c_str();
    param.size = uint32_t(data.size());
    param.callback = &JsonPage::onAnswer;
    param.userData = &answer;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kAnswerFailed;
    if (VNNetQueryParamJson(use.get(), &param) == 0) return kAnswerFailed;
    return answer;
}

int JsonPage::SaveAll(std::string text)
{
    if (text.empty() || !isJson(text)) return kSaveFailed;
    CVNDevice* dev = device();
    if (dev == nullptr) return kSaveFailed;
    VNNetSetParamJsonParam param{};
    param.msgType = uint32_t(kMessage);
    param.json = text.c_str();
    param.size = uint32_t(text.size());
    param.singleAnswer = 1;
    const connection::handle_use use(dev->link());
    if (use.get() == nullptr) return kSaveFailed;
    return VNNetSetParamJson(use.get(), &param) != 0 ? kSaveDone : kSaveFailed;
}
