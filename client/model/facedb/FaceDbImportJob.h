#pragma once

class FaceDbImportJob
{
public:
    FaceDbImportJob();
};
