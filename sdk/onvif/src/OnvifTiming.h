#ifndef VN_ONVIF_TIMING_H
#define VN_ONVIF_TIMING_H

// The ONVIF SDK's protocol timers, in the units they carry. Tests shrink them all by one
// factor (SetScale) so that retries and time-outs run in milliseconds; the default scale
// of 1 keeps the real values.
class OnvifTiming {
public:
    static constexpr unsigned kSessionWaitMs = 22000;     // between passes of the session loop
    static constexpr int kSoapRecvTimeoutS = 30;          // a guarded request
    static constexpr int kSoapSendTimeoutS = 20;
    static constexpr int kSoapConnectTimeoutS = 30;
    static constexpr int kClockReadTimeoutS = 20;         // the unauthenticated clock read
    static constexpr int kMemberGuardTimeoutS = 20;       // guards kept by the mappers

    static void SetScale(unsigned scale);
    static unsigned Scale();

    // A scaled wait in milliseconds (at least 1).
    static unsigned Ms(unsigned milliseconds);
    // A scaled SOAP time-out in the toolkit's form: whole seconds when unscaled, otherwise
    // a negative count of microseconds.
    static int SoapTimeout(int seconds);
};

#endif
