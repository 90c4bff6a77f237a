// One row of a grouped test program's table of parts (see TestParts.h). Apart from TestParts.h
// so that the table CMake writes for each group compiles without GoogleTest's headers.
#pragma once

struct VnTestPart {
    const char* name;
    const char* sources;  // the part's source files from the source tree's root, each followed by ';'
};
