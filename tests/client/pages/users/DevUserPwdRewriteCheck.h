#pragma once

#include <QString>

#include <string>

// The one check of the device password change's rewrite, shared by the unit test and the
// fuzz test: reads an answer (result code and text), rewrites it with pwd, and checks what
// came out against the answer. Returns an empty text when everything holds, else what
// failed. `wrote` tells whether write data came out.
std::string CheckRewrite(int result, const QString& answer, const QString& pwd, bool c32, bool* wrote);
