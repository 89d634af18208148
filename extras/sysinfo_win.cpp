// The "OS Info" report.
#include "extras/sysinfo_win.h"

void SysInfo_Report() {}
