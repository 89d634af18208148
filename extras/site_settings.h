// The two web addresses of the maker's site, kept in one place.
#ifndef QUORVANE_EXTRAS_SITE_SETTINGS_H
#define QUORVANE_EXTRAS_SITE_SETTINGS_H

// The home page, opened by the About box's web button (whose text is
// "Visit " followed by this address).
extern const char SiteHomeUrl[];
// The order page, opened by the Help menu's command 40072.
extern const char SiteIndexUrl[];

#endif
