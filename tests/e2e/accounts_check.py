#!/usr/bin/env python3
"""Checks the registry the accounts' end-to-end case left on disk, with an
independent xBase reader (dbfread), not the program's own engine.

  accounts_check.py APPDIR
"""
import os
import sys

# The shared reader beside this file, without a bytecode cache in the tree.
sys.dont_write_bytecode = True
from e2e_tables import check, failures, find, text  # noqa: E402
from e2e_tables import live_records as rows  # noqa: E402


def number(value):
    return int(value or 0)


def main():
    app = sys.argv[1]
    accounts = find(app, 'Accounts.dbf')
    master = find(app, 'Master.dbf')
    check(accounts is not None, 'Accounts.dbf exists')
    check(master is not None, 'Master.dbf exists')
    if accounts is None or master is None:
        return 1
    left = rows(accounts)
    check(len(left) == 1, 'one account left (found %d)' % len(left))
    if left:
        carol = left[0]
        check(text(carol['USER_NAME']) == 'Carol', 'the account is Carol')
        check(number(carol['ACCT_ID']) == 1, 'Carol has id 1 (found %r)' %
              carol['ACCT_ID'])
        check(number(carol['HIDE_TIPS']) == 0 and number(carol['HIDE_PASS']) == 0,
              "Carol's options are her own (all off), not Alice's")
        stored = text(carol['USER_PASS'])
        check(stored not in ('', 'carol-pw'), 'the password is stored scrambled')
    counters = rows(master)
    check(len(counters) == 1, 'Master.dbf holds one record')
    if counters:
        check(number(counters[0]['LAST_ID']) == 1,
              'LAST_ID starts again at 1 (found %r)' % counters[0]['LAST_ID'])
        check(number(counters[0]['DEF_UID']) == 0,
              'DEF_UID is 0 after the last account went (found %r)' %
              counters[0]['DEF_UID'])
    check(os.path.isdir(os.path.join(app, '1')), "Carol's folder 1 exists")
    if os.path.isdir(os.path.join(app, '1')):
        check(find(os.path.join(app, '1'), 'www1.dbf') is not None,
              "Carol's www1.dbf exists")
        check(len(rows(find(os.path.join(app, '1'), 'www1.dbf'))) == 0,
              "Carol's www1.dbf is empty: nothing of Alice's is left")
    check(not os.path.exists(os.path.join(app, '2')), "Bob's folder 2 is gone")
    print('  accounts tables: %s' % ('ok' if not failures else
                                     '%d problems' % len(failures)))
    return 1 if failures else 0


sys.exit(main())
