#pragma once

// Small helpers shared by the live view's tests: interface texts, toasts and posted events.

#include <QString>

#include "ToastProbe.h"

namespace livetest {

// The interface text a toast with that id shows.
QString Text(int id);
// The text of the last toast or information popup; a marker toast before an action shows
// whether the action toasted.
void MarkToasts();
using vntest::LastToast;
// Delivers every event posted so far.
void Drain();

}  // namespace livetest
