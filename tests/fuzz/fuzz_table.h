// The input format of the table fuzzer, shared with its corpus writer: the
// .dbf bytes, then (when the input holds it) the marker and the .fpt bytes.
#ifndef QUORVANE_TESTS_FUZZ_FUZZ_TABLE_H
#define QUORVANE_TESTS_FUZZ_FUZZ_TABLE_H

static const char kFptMarker[] = "\n=FPT=\n";

#endif
