#pragma once

#include <QString>

// Follows the P2P status texts of the device network SDK. The SDK reports "success" when
// its P2P link comes back; the P2P devices then reconnect. The first status of a run only
// describes the link as it starts and never asks for a reconnection.
class P2PStatusWatch
{
public:
    // Takes a new status text; true when the P2P connections are to be reset: a status was
    // already stored and the new text contains "success" (case-sensitive).
    bool update(const QString& text);
    const QString& lastStatus() const { return m_lastStatus; }

private:
    QString m_lastStatus;
};
