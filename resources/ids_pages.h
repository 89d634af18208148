// Resource ids of the pages resources.
#ifndef QUORVANE_RESOURCES_IDS_PAGES_H
#define QUORVANE_RESOURCES_IDS_PAGES_H

#endif
