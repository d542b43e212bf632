#pragma once

// The allocator keeps up to 64 MB freed at the top of its heap for the next
// allocations instead of handing it back to the system at once: a lookup or a
// report of some hundred thousand rows frees its rows when it closes, and the
// next one would otherwise have every page of them faulted in again. The
// program's application object calls it at start, and so do the benchmarks.
void keepFreedMemoryForReuse();
