#include "FaceDbImportJob.h"

FaceDbImportJob::FaceDbImportJob() = default;
