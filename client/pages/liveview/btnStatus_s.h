#pragma once

// The fisheye window's five button states (mounting and display choices), kept by a live
// cell between the fisheye windows it opens.
struct btnStatus_s {
    int status[5] = {0, 0, 0, 0, 0};
};
