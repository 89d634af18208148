// Resource ids shared by the resource scripts and the code; each part of
// the program keeps its own in a header of its own.
#ifndef QUORVANE_RESOURCES_RESOURCE_H
#define QUORVANE_RESOURCES_RESOURCE_H

#include "resources/ids_main.h"
#include "resources/ids_pages.h"
#include "resources/ids_accounts.h"
#include "resources/ids_extras.h"
#include "resources/ids_transfer.h"

#endif
