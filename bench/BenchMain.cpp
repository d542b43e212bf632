// The main of every benchmark program: Google Benchmark inside the program's own
// application object (offscreen when there is no display), so that every call
// the benchmarks make on the main thread goes to the server as the program
// makes it, handed to the thread of the main thread's calls with the screen
// side of the wait installed: the figures are what an operator meets.
// VELMOR_BENCH_CALLS_WHERE_MADE=1 takes that side out, each call then made
// where called: the same benchmark run both ways gives what the hand-over costs.

#include "platform/Application.h"
#include "platform/ServerWait.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    if (qEnvironmentVariableIntValue("VELMOR_BENCH_CALLS_WHERE_MADE") == 1)
        ServerWait::installTurner({});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
