// Resource ids of moving records in and out and of the backups: File,
// "Import from CSV...", "Export to CSV..." and "Restore Backup...", and
// their dialogs.
#ifndef QUORVANE_RESOURCES_IDS_TRANSFER_H
#define QUORVANE_RESOURCES_IDS_TRANSFER_H

// File menu.
#define IDM_IMPORT_CSV 40120
#define IDM_EXPORT_CSV 40121
#define IDM_RESTORE_BACKUP 40122

// Dialog templates.
#define IDD_IMPORT_PREVIEW 170
#define IDD_EXPORT_CSV 171
#define IDD_RESTORE_BACKUP 172

// "Import Preview"; "Import" is IDOK.
#define IDC_IMPORT_SUMMARY 1300
#define IDC_IMPORT_DETAILS 1301

// "Export to CSV"; "Export..." is IDOK.
#define IDC_EXPORT_WARNING 1310
#define IDC_EXPORT_PASSWORD 1311

// "Restore Backup".
#define IDC_RESTORE_COPIES 1320
#define IDC_RESTORE_DETAILS 1321
#define IDC_RESTORE_RESTORE 1322

#endif
