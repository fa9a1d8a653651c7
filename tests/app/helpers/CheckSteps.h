#pragma once
// The steps of the check programs that drive the real program on a virtual
// display: every expectation prints "ok" or "FAIL" with what it checked, and
// a wait lets events come until its condition holds or its limit passes (a
// loaded machine gets the whole limit). Failed() says whether any step failed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <cstdio>
#include <functional>

namespace CheckSteps {

inline bool& Failed()
{
    static bool failed = false;
    return failed;
}

inline bool Expect(bool Ok, const QString& What)
{
    std::printf("%s: %s\n", Ok ? "ok  " : "FAIL", qPrintable(What));
    std::fflush(stdout);
    Failed() = Failed() || !Ok;
    return Ok;
}

inline bool WaitFor(const std::function<bool()>& Done, int LimitMs, const char* Step)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > LimitMs) {
            std::printf("FAIL: gave up after %d s waiting for: %s\n", LimitMs / 1000, Step);
            std::fflush(stdout);
            Failed() = true;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    std::printf("ok  : %s (after %lld ms)\n", Step, static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    return true;
}

} // namespace CheckSteps
