/*
 * Switches a transfer between running and paused; on a resume, the derived class's next() chooses
 * the step.
 */
#include "FaceDbTransfer.h"

FaceDbTransfer::~FaceDbTransfer() = default;

FaceDbStep FaceDbTransfer::setRunning(bool running)
{
    m_running = running;
    return running ? next() : FaceDbStep();
}

FaceDbStep FaceDbTransfer::halt(int toastId)
{
    m_outstanding = -1;
    m_running = false;
    FaceDbStep step;
    step.toastId = toastId;
    return step;
}
