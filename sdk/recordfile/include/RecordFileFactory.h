#ifndef VN_RECORD_FILE_FACTORY_H
#define VN_RECORD_FILE_FACTORY_H

#include <memory>

#include "CBaseRecordFile.h"

// The record-file object a path calls for: AVI for an extension beginning "avi", MP4 for
// one beginning "mp4" (both case-sensitive), the private format for any other extension.
// Null for a path without '.'. The object is not opened. Every place that makes a record
// file from a path (recording, conversion, playback, thumbnails, downloads) comes here, so
// they all agree on the format.
std::unique_ptr<CBaseRecordFile> NewRecordFileForPath(const char* path);

#endif
