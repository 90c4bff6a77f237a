#pragma once

class FaceDbBackupJob
{
public:
    FaceDbBackupJob();
};
