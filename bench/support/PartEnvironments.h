#pragma once

// The environments the page tests' support registers (a home with the client's database and
// interface texts). No test runner runs in a bench that borrows a page test's fixture, so the
// bench sets them up itself, once, before its first world.

namespace vnbench {

void SetUpPartEnvironmentsOnce();

}  // namespace vnbench
