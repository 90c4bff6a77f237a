#pragma once

#include <functional>

class Dialog_Base;
class VNUser;

// The login of the start-up, between loading the users and building the main window: the
// first-start setup of a complete edition that has no super user yet, the automatic login,
// or the login dialog. `main` calls runLoginDecision once; true goes on to the main window,
// false means the program ends with 0 (the database worker has then been stopped without
// flushing).
struct LoginDecisionSteps
{
    // Runs the first-start setup for the new super user "admin" (type 0) in its frame and
    // returns the frame's result (the setup dialog through `run` unless replaced); on 1 the user carries the chosen password's stored form
    // and its length, and autoLogin tells whether the operator asked to go straight in.
    std::function<int(VNUser& admin, bool& autoLogin)> firstStart;
    // Runs a dialog frame modally and returns its result (exec() unless replaced).
    std::function<int(Dialog_Base& frame)> run;
    // Stops the database worker without flushing (stopSqlnoWait unless replaced).
    std::function<void()> stopDatabase;
};

bool runLoginDecision(bool completeVersion, const LoginDecisionSteps& steps);
