// The maker's web addresses.
#include "extras/site_settings.h"

const char SiteHomeUrl[] = "https://brimtoral.example/";
const char SiteIndexUrl[] = "https://brimtoral.example/order.html";
