// The state of the section-dependent commands: their menu items and
// toolbar buttons are greyed and enabled together.
#ifndef QUORVANE_SECTIONS_SECTION_COMMANDS_WIN_H
#define QUORVANE_SECTIONS_SECTION_COMMANDS_WIN_H

// Greys every section-dependent menu item and toolbar button and makes the
// page of CurrentSection read-only.
void Menu_DisableSectionCommands();
// Enables every section-dependent menu item and toolbar button.
void Menu_EnableSectionCommands();
// Greys the record commands (Add, Delete and Edit Record, Compact Section,
// Cut, Paste, Clear) of a section whose table is not open; navigation and
// the other commands stay as they are.
void Menu_GreyRecordCommands();

#endif
