// The "OS Info" report: operating system version and memory figures.
#ifndef QUORVANE_EXTRAS_SYSINFO_WIN_H
#define QUORVANE_EXTRAS_SYSINFO_WIN_H

// Gathers the version and memory records and shows the report in a message
// box with no owner.
void SysInfo_Report();

#endif
