// Resource ids of the accounts resources.
#ifndef QUORVANE_RESOURCES_IDS_ACCOUNTS_H
#define QUORVANE_RESOURCES_IDS_ACCOUNTS_H

#endif
