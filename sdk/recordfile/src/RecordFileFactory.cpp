/*
 * Picks the record file class by the format FormatFromPath finds in the path; the caller owns the
 * new, still unopened object, or gets a null pointer for FormatNone.
 */
#include "RecordFileFactory.h"

#include "CVNAVIRecordFile.h"
#include "CVNMP4RecordFile.h"
#include "CVNPrivateRecordFile.h"

std::unique_ptr<CBaseRecordFile> NewRecordFileForPath(const char* path)
{
    switch (CBaseRecordFile::FormatFromPath(path)) {
    case CBaseRecordFile::FormatAVI:
        return std::make_unique<CVNAVIRecordFile>();
    case CBaseRecordFile::FormatMP4:
        return std::make_unique<CVNMP4RecordFile>();
    case CBaseRecordFile::FormatPrivate:
        return std::make_unique<CVNPrivateRecordFile>();
    case CBaseRecordFile::FormatNone:
        break;
    }
    return nullptr;
}
