/*
 * Wraps the library's display reporter in one that passes its calls on unchanged while adding up
 * the failed runs, so that the exit status can be taken from the total once the run is over.
 */
#include "run_benchmarks.h"

#include <benchmark/benchmark.h>

namespace {

// The reporter --benchmark_format asks for, counting the runs that ended in an error.
class ErrorCounter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_errors += run.error_occurred ? 1 : 0;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    int errors() const { return m_errors; }

private:
    benchmark::BenchmarkReporter* m_display = benchmark::CreateDefaultDisplayReporter(); // the library's
    int m_errors = 0;
};

} // namespace

int runBenchmarks()
{
    ErrorCounter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Reduced to 0 or 1, since a raw count of 256 would reach a shell as 0.
    return reporter.errors() == 0 ? 0 : 1;
}
