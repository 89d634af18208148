// Timing checkpoints for finding where the program's own time goes (the
// start-up, a section switch, a keyword choice) under Wine, where no
// profiler reaches into it. They are built in only when the build is
// configured with -DQV_TRACE=ON: the program as shipped has none of them.
// Built in, each mark appends a line to the file the environment variable
// QV_TRACE_LOG names (nothing at all when it is unset): the mark's label,
// the milliseconds since the process was created and those since the mark
// before. Labels are fixed texts; nothing typed or stored is ever written.
#ifndef QUORVANE_BASE_TRACE_WIN_H
#define QUORVANE_BASE_TRACE_WIN_H

#ifdef QV_TRACE
void Trace_Mark(const char *label);
#else
inline void Trace_Mark(const char *) {}
#endif

#endif
