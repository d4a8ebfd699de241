/*
 * Works out the factor by which test waits are stretched. slowdown() reads the environment, the
 * load and the core count afresh on each call and leaves the arithmetic to slowdownFor(), which
 * depends on its arguments alone.
 */
#include "wait_limits.h"

#include <QThread>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>

namespace testing_support {

namespace {

#ifdef TAVRIX_SANITIZED
constexpr double kBuildFactor = 4; // the sanitizers run our code several times slower
#else
constexpr double kBuildFactor = 1;
#endif

} // namespace

double slowdownFor(const QByteArray& setting, double buildFactor, double loadAverage, int cores)
{
    bool number = false;
    const double chosen = setting.toDouble(&number);
    if (number && chosen >= 1)
        return chosen;
    // With build factor 4, load 2 and 8 cores this gives 4 * (1 + 2/8) = 5.
    return buildFactor * (1 + std::max(0.0, loadAverage) / std::max(1, cores));
}

double slowdown()
{
    double load[1] = {0};
    // No load reading counts as an idle machine.
    if (getloadavg(load, 1) < 1)
        load[0] = 0;
    return slowdownFor(qgetenv("TAVRIX_TEST_SLOWDOWN"), kBuildFactor, load[0], QThread::idealThreadCount());
}

std::chrono::milliseconds stretched(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(qint64(double(limit.count()) * slowdown()));
}

} // namespace testing_support
