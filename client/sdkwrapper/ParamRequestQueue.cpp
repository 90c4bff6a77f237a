/*
 * Keeps one process-wide queue pointer in an atomic, without owning the queue.
 */
#include "ParamRequestQueue.h"

std::atomic<ParamRequestQueue*> ParamRequestQueue::s_queue{nullptr};

void ParamRequestQueue::install(ParamRequestQueue* queue)
{
    s_queue.store(queue);
}

ParamRequestQueue* ParamRequestQueue::installed()
{
    return s_queue.load();
}
