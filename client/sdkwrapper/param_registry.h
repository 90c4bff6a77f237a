#ifndef VN_SDKWRAPPER_PARAM_REGISTRY_H
#define VN_SDKWRAPPER_PARAM_REGISTRY_H

// The process-wide registry of parameter pages: message number -> page object, in key
// order. It is filled once, by the first init_global_param_page(); the registry owns its
// pages until release_param_pages() destroys them at shut-down.
//
// Every page request runs under one request lock, held from the look-up until the page's
// answer has been read: pages are shared by all devices and their device is set per
// request, so two requests must never overlap. The lock is not recursive: a page operation,
// and anything it calls synchronously (a web callback reached through SendMsgToWeb), must
// not make another page request.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CParamBase.h"

// Fills the registry on the first call; every later call returns at once.
void init_global_param_page();

namespace vnwrap {

// Enters a page under its message number; a number already present keeps its first page
// and the new one is destroyed. True when the page was entered.
bool register_param_page(int32_t message, std::unique_ptr<CParamBase> page);

// Runs `work` on the page of `message` under the request lock. False, without running it,
// when no page is registered for the number.
bool with_param_page(int32_t message, const std::function<void(CParamBase&)>& work);

// The message numbers that have a page, in ascending order, after filling the registry if
// it is not yet filled. Runs no page operation, sends nothing to any device and does not
// wait for a page request that is under way.
std::vector<int32_t> registered_param_messages();

// Describes the form of the page of `message` (CParamBase::Form) the first time it is asked,
// under the request lock, and keeps it: later calls return the kept form.
void remember_param_form(int32_t message, const CParamBase& page);
// The kept form of `message`; empty when none was described yet. Takes only the lock of the
// kept forms, never the request lock, so a caller on the GUI thread does not wait for a page.
ParamForm param_form(int32_t message);

// Destroys every page, in key order, and empties the registry, so that a request after
// shut-down finds no page instead of a destroyed one.
void release_param_pages();

}  // namespace vnwrap

#endif
