#pragma once
// How the start-up programs end: at once, once the point being timed is reached, so that the
// tear-down of either program is not part of its time.

#include <QTimer>

#include <cstdio>
#include <cstdlib>

inline void endNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

// After the event being handled has been dealt with in full (a paint is finished, the handler
// that enabled a button has returned).
inline void endAfterThisEvent(int status)
{
    QTimer::singleShot(0, [status] { endNow(status); });
}

inline void giveUpAfter(int milliseconds)
{
    QTimer::singleShot(milliseconds, [] {
        std::fprintf(stderr, "the point timed was never reached\n");
        endNow(3);
    });
}
