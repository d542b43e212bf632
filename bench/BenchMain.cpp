// The main of every benchmark program: Google Benchmark inside a Qt application
// object; a QApplication (offscreen when there is no display) for the benchmarks
// of windows and reports, a QCoreApplication for the rest.

#ifdef VELMOR_CORE_MAIN
#include <QCoreApplication>
#else
#include <QApplication>
#endif

#include "platform/MemoryReuse.h"

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // As the program's own application object does.
    keepFreedMemoryForReuse();
#ifdef VELMOR_CORE_MAIN
    QCoreApplication app(argc, argv);
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
