#include "FaceDbBackupJob.h"

FaceDbBackupJob::FaceDbBackupJob() = default;
