// Resource ids of the extras resources.
#ifndef QUORVANE_RESOURCES_IDS_EXTRAS_H
#define QUORVANE_RESOURCES_IDS_EXTRAS_H

#endif
