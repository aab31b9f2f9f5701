#pragma once

class Timer;

// An object that wants periodic callbacks on the GUI thread.
class TimerEventHandler {
public:
    virtual ~TimerEventHandler() = default;
    virtual void OnTimer(Timer& timer) = 0;
};
