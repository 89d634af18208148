// The Password Generator dialog: a character set (four radio buttons), a
// length ("4" to "49", the longest a password field holds), "Generate", and a
// copy of the result to the clipboard.
#include "extras/password_dialog_win.h"

#include "base/accessible_name_win.h"
#include "base/dialog_shape_win.h"
#include "sections/field_copy_win.h"
#include "extras/password_gen.h"
#include "extras/strength_status_win.h"
#include "resources/resource.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

enum {
  PWGEN_SHORTEST = 4,
  PWGEN_DEFAULT_INDEX = 6,  // "10"
  PWGEN_ROUNDS = 200
};

void PasswordDialog_OnInitDialog(HWND dialog) {
  // Named as its label reads, for screen readers that name only edits
  // from their labels.
  Accessible_SetName(GetDlgItem(dialog, IDC_PWGEN_LENGTH), "Desired Length");
  CheckDlgButton(dialog, IDC_PWGEN_ALL, BST_CHECKED);
  CheckDlgButton(dialog, IDC_PWGEN_LETTERS, BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_PWGEN_NUMBERS, BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_PWGEN_ALPHANUM, BST_UNCHECKED);
  for (int length = PWGEN_SHORTEST; length <= PASSWORD_MAX_LENGTH; ++length) {
    char text[4];
    std::snprintf(text, sizeof text, "%d", length);
    SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_SETCURSEL,
                      PWGEN_DEFAULT_INDEX, 0);
}

PasswordCharset PasswordDialog_Charset(HWND dialog) {
  PasswordCharset charset = PASSWORD_CHARSET_NONE;
  if (IsDlgButtonChecked(dialog, IDC_PWGEN_ALL) == BST_CHECKED)
    charset = PASSWORD_CHARSET_ALL;
  if (IsDlgButtonChecked(dialog, IDC_PWGEN_LETTERS) == BST_CHECKED)
    charset = PASSWORD_CHARSET_LETTERS;
  if (IsDlgButtonChecked(dialog, IDC_PWGEN_NUMBERS) == BST_CHECKED)
    charset = PASSWORD_CHARSET_NUMBERS;
  if (IsDlgButtonChecked(dialog, IDC_PWGEN_ALPHANUM) == BST_CHECKED)
    charset = PASSWORD_CHARSET_ALPHANUM;
  return charset;
}

// The selected length; 0 when none is selected.
int PasswordDialog_Length(HWND dialog) {
  LRESULT index =
      SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return 0;
  char text[3] = {};
  LRESULT size =
      SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_GETTEXTLEN, index, 0);
  if (size < 0 || size >= static_cast<LRESULT>(sizeof text)) return 0;
  SendDlgItemMessageA(dialog, IDC_PWGEN_LENGTH, LB_GETTEXT, index,
                      reinterpret_cast<LPARAM>(text));
  return std::atoi(text);
}

// The estimate of the password made, on the line below the buttons; an
// empty line for an empty password.
void PasswordDialog_ShowStrength(HWND dialog, const char *password) {
  const std::string line =
      password[0] != '\0' ? StrengthStatus_Line(password) : std::string();
  SetDlgItemTextA(dialog, IDC_PWGEN_STRENGTH, line.c_str());
}

// The passwords flash by in the box; the last one stays, and is rated.
void PasswordDialog_Generate(HWND dialog) {
  PasswordCharset charset = PasswordDialog_Charset(dialog);
  int length = PasswordDialog_Length(dialog);
  HWND box = GetDlgItem(dialog, IDC_PWGEN_PASSWORD);
  const char *made = "";
  for (int round = 0; round < PWGEN_ROUNDS; ++round) {
    made = Password_Generate(charset, length);
    SetWindowTextA(box, made);
    UpdateWindow(box);
  }
  PasswordDialog_ShowStrength(dialog, made);
  Password_ClearResult();  // the edit control holds the text now
}

// The box's whole text goes to the clipboard the program's way (kept out
// of clipboard history, cleared after the delay); an empty box leaves the
// clipboard as it was.
void PasswordDialog_CopyPassword(HWND dialog) {
  SendDlgItemMessageA(dialog, IDC_PWGEN_PASSWORD, EM_SETSEL, 0, -1);
  FieldCopy_CopyWhole(GetDlgItem(dialog, IDC_PWGEN_PASSWORD));
}

const DialogButton kPasswordGeneratorButtons[] = {
    {IDC_PWGEN_GENERATE, PasswordDialog_Generate},
    {IDC_PWGEN_COPY, PasswordDialog_CopyPassword},
    {IDC_PWGEN_DONE, nullptr}};
const DialogShape kPasswordGeneratorDialogShape = Dialog_Shape(
    PasswordDialog_OnInitDialog, kPasswordGeneratorButtons, 0, true, FALSE);
}  // namespace

INT_PTR CALLBACK PasswordGeneratorDialog(HWND dialog, UINT message,
                                         WPARAM wParam, LPARAM) {
  return Dialog_Dispatch(kPasswordGeneratorDialogShape, dialog, message,
                         wParam);
}
