#pragma once

// An e-map entry of a saved page. Part of the file's format, never filled and never applied.
struct EmapStatus
{
    int emapIDIndex = 0;
};
