/*
 * Decides a reset from each new status text, then stores it.
 */
#include "P2PStatusWatch.h"

bool P2PStatusWatch::update(const QString& text)
{
    // Evaluated before the new text is stored; otherwise a first "success" would count as having a
    // predecessor.
    const bool reset = !m_lastStatus.isEmpty() && text.contains(QLatin1String("success"), Qt::CaseSensitive);
    m_lastStatus = text;
    return reset;
}
