/*
 * Turns a playback control code into the text for the printed control line, through a table
 * indexed by the code itself.
 */
#include "DevRecordPlayBase.h"

namespace vnnet {

namespace {

// The text of each control code, by code.
const char* const msg_arr[] = {
    "normal",           "I continuous",     "I skip 1",         "I skip 2",         "I skip 3",
    "I skip 4",         "I skip 5",         "I skip 6",         "I skip 7",         "I skip 8",
    "empty",            "empty",            "empty",            "empty",            "empty",
    "empty",            "empty",            "empty",            "empty",            "empty",
    "reverse I continuous", "reverse I skip 1", "reverse I skip 2", "reverse I skip 3", "reverse I skip 4",
    "reverse I skip 5", "reverse I skip 6",
};

}  // namespace

const char* DevRecordPlayBase::get_playback_control_msg(uint32_t code)
{
    return code < sizeof msg_arr / sizeof msg_arr[0] ? msg_arr[code] : "err msg";
}

}  // namespace vnnet
