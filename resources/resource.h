// Resource ids shared by the resource scripts and the code.
#ifndef QUORVANE_RESOURCES_RESOURCE_H
#define QUORVANE_RESOURCES_RESOURCE_H

#endif
