#ifndef VN_SDKWRAPPER_CPARAMBASE_H
#define VN_SDKWRAPPER_CPARAMBASE_H

// Base of the parameter-page objects: one object per device message number, kept in the
// process-wide page registry and shared by every device. The wrapper sets the page's device
// before each request, under the registry's request lock, so a page's operations always
// talk to the device that asked. A page overrides the operations it supports; the base
// answers every query with "err" and fails every save.
//
// Query operations answer the page's JSON text, "err" or "no_right"; save operations
// answer 1 (success), 2 (the device user lacks the right) or anything else (failure).

#include <atomic>
#include <string>

#include "ParamForm.h"

class CVNDevice;

class CParamBase {
public:
    static constexpr const char* kAnswerFailed = "err";
    static constexpr const char* kAnswerNoRight = "no_right";
    static constexpr int kSaveDone = 1;
    static constexpr int kSaveNoRight = 2;
    static constexpr int kSaveFailed = 0;

    CParamBase() = default;
    virtual ~CParamBase();
    CParamBase(const CParamBase&) = delete;
    CParamBase& operator=(const CParamBase&) = delete;

    // The variant flag selects one of the page's two whole-page requests.
    virtual std::string QueryAll(bool variant);
    // A whole-page read narrowed by the caller's text (a selection or filter).
    virtual std::string QueryAll(std::string selection);
    // The content the page holds, without a new device request.
    virtual std::string GetAll();
    virtual std::string QueryOne(int item);
    virtual std::string QueryByNumber(int number);
    virtual std::string QueryAll2();
    virtual int SaveAll(std::string text);
    virtual int SaveOne(int item, std::string text);
    virtual int ModifyPassword(std::string text);
    // How a form shows the page's answer; empty (the answer's own order, no switches) unless
    // the page's record can say. Asks no device.
    virtual ParamForm Form() const;

    // The device the page served last; it stays until the next request sets another one.
    // Atomic because a page may deliver late answers from another thread.
    CVNDevice* device() const { return device_.load(); }
    void set_device(CVNDevice* device) { device_.store(device); }

private:
    std::atomic<CVNDevice*> device_{nullptr};
};

#endif
