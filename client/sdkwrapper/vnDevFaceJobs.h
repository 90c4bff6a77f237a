#pragma once

// The SDK callbacks of the face jobs that vnDev starts: the face alarm report and the face
// parameter channel. Their user data is the job's SessionRecord; each callback looks it up
// in the session registry under a shared hold of devBase::m_mutex before it reads anything
// behind it, and posts while holding it. A job is registered before its start, so what it
// reports while starting (the channel opening at once) reaches its receiver.

class vnDevFaceJobs
{
public:
    static void FaceAlarmDataCallBack(const char* data, int size, const char* extra, void* user);
    static void FaceAlarmStatusCallBack(const char* json, void* user);
    static void FaceOPDataCallBack(const char* data, int size, void* user);
    static void FaceOPStatusCallBack(const char* json, void* user);
};
