// The list boxes of user names in the account dialogs.
#include "accounts/account_list_win.h"

#include <cstring>
#include <string>

#include "accounts/registry.h"

// Moves user names between the registry and a dialog's list box: the names go in as text, and the
// chosen one comes back as text for the caller to look up.
void AccountList_Fill(HWND dialog, int listId) {
  for (const std::string &name : Accounts_ListNames()) {
    SendDlgItemMessageA(dialog, listId, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(name.c_str()));
  }
}

bool AccountList_Selected(HWND dialog, int listId,
                          char (&name)[ACCOUNT_LIST_NAME_SIZE]) {
  std::memset(name, 0, sizeof name);
  LRESULT selection = SendDlgItemMessageA(dialog, listId, LB_GETCURSEL, 0, 0);
  if (selection == LB_ERR) return false;
  LRESULT length =
      SendDlgItemMessageA(dialog, listId, LB_GETTEXTLEN, selection, 0);
  // LB_GETTEXTLEN leaves out the terminator, so 99 characters fit and 100 are refused; LB_GETTEXT
  // takes no buffer size.
  if (length == LB_ERR || length >= ACCOUNT_LIST_NAME_SIZE) return false;
  SendDlgItemMessageA(dialog, listId, LB_GETTEXT, selection,
                      reinterpret_cast<LPARAM>(name));
  return name[0] != '\0';
}
