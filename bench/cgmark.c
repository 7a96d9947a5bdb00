/* Marks for callgrind: instrumentation on, counters zeroed, and a labelled dump of the counts. */
#include <valgrind/callgrind.h>

void cgmark_start(void) { CALLGRIND_START_INSTRUMENTATION; }
void cgmark_zero(void) { CALLGRIND_ZERO_STATS; }
void cgmark_dump(const char *label) { CALLGRIND_DUMP_STATS_AT(label); }
