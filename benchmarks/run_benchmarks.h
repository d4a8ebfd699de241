// Runs the benchmarks a program's command line chose (after benchmark::Initialize) and shuts the
// library down. The program's exit status: 0 when every run went without error, 1 when one reported
// an error (SkipWithError, e.g. a stand-in server that was not there): its figures are missing.
#pragma once

int runBenchmarks();
