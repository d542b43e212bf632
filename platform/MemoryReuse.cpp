/*
 * Raises glibc's heap top padding; with other libraries, does nothing.
 */
#include "MemoryReuse.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void keepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}
