// Resource ids of the main resources.
#ifndef QUORVANE_RESOURCES_IDS_MAIN_H
#define QUORVANE_RESOURCES_IDS_MAIN_H

#endif
