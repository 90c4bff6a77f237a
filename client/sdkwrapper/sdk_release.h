#pragma once

// The SDKs are released once per process: by the host at the end of its run, or by the
// wrapper's clean-up at exit, whichever comes first. Both sides go through take_release, so
// testing and setting a release flag is one step under one lock.
namespace vnwrap {

// Sets the flag and returns true when it was still false; returns false when another caller
// has already taken the release.
bool take_release(bool& released);

}  // namespace vnwrap
