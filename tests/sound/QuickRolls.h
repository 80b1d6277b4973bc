#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Calls `roll` `count` times, `intervalMs` apart, from an event loop that runs meanwhile as the
// window's does (QTest's waits would sleep between their rounds of events); false when the rolls
// did not all come within `timeoutMs`.
inline bool RollEvery(int intervalMs, int count, const std::function<void()>& roll,
                      int timeoutMs = 60000) {
    int rolled = 0;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(intervalMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (rolled < count) {
            ++rolled;
            roll();
        }
        if (rolled == count) {
            loop.quit();
        }
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start();
    giveUp.start(timeoutMs);
    loop.exec();
    return rolled == count;
}
