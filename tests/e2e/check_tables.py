#!/usr/bin/env python3
"""Checks the tables an end-to-end case left on disk, with an independent
xBase reader (dbfread), not the program's own engine.

  check_tables.py CASE APPDIR
"""
import csv
import os
import sys

# The shared reader beside this file, without a bytecode cache in the tree.
sys.dont_write_bytecode = True
from e2e_tables import check, failures, find, live_records, text  # noqa: E402


# Section stem, the field the driver filled, and the text it typed (the
# same table as tests/e2e/e2e_driver.cpp).
SECTIONS = [
    ('www', 'URL', 'Web mail', 'https://mail.example.org'),
    ('mail', 'PROVIDER', 'Home e-mail', 'Example Provider'),
    ('cc', 'CARD_NUM', 'Visa', '4111 1111 1111 1111'),
    ('cdkey', 'CDKEY', 'Game', 'ABCD-EFGH-IJKL'),
    ('sn', 'SN', 'Editor', 'SN-0042'),
    ('bank', 'BANK_NAME', 'Savings', 'First Example Bank'),
    ('combo', 'COMBO', 'Bike lock', '12-34-56'),
    ('notes', 'NOTES', 'Ideas', 'A note\r\nwith two lines'),
    ('phone', 'L_NAME', 'Doctor', 'Smith'),
]
WWW_PASSWORD = 'p4ss-word'
EDITED_URL = 'https://edited.example.org/close-box'


def check_registry(app):
    accounts = find(app, 'Accounts.dbf')
    check(accounts is not None, 'Accounts.dbf exists')
    if accounts is None:
        return
    rows = live_records(accounts)
    check(len(rows) == 1, 'one account in Accounts.dbf (found %d)' % len(rows))
    if rows:
        row = rows[0]
        check(text(row['USER_NAME']) == 'Alice', 'the account is Alice')
        check(int(row['ACCT_ID']) == 1, 'the account id is 1')
        stored = text(row['USER_PASS'])
        check(stored != '' and stored != 'open sesame',
              'the password is stored scrambled, not as typed')
    check(find(app, 'Master.dbf') is not None, 'Master.dbf exists')


def check_sections(app, url):
    folder = os.path.join(app, '1')
    check(os.path.isdir(folder), 'the account folder 1 exists')
    if not os.path.isdir(folder):
        return
    for stem, field, keyword, typed in SECTIONS:
        path = find(folder, stem + '1.dbf')
        check(path is not None, stem + '1.dbf exists')
        if path is None:
            continue
        check(find(folder, stem + '1.fpt') is not None, stem + '1.fpt exists')
        check(find(folder, stem + '1.cdx') is not None, stem + '1.cdx exists')
        rows = live_records(path)
        check(len(rows) == 1, '%s: one record (found %d)' % (stem, len(rows)))
        if not rows:
            continue
        row = rows[0]
        check(text(row['KEYWORD']) == keyword,
              '%s: KEYWORD is %r (found %r)' % (stem, keyword, text(row['KEYWORD'])))
        want = url if stem == 'www' else typed
        got = text(row[field])
        check(got == want, '%s: %s is %r (found %r)' % (stem, field, want, got))
        if stem == 'www':
            stored = text(row['PASSWORD'])
            check(stored != '' and stored != WWW_PASSWORD,
                  'www: PASSWORD is stored scrambled (found %r)' % stored)


def account_folders(folder):
    """The account folders (numbered); Backups beside them is no account."""
    return sorted(e for e in os.listdir(folder)
                  if os.path.isdir(os.path.join(folder, e)) and e.isdigit())


def check_bobs_tables(folder):
    www = find(os.path.join(folder, '2'), 'www2.dbf')
    check(www is not None, "Bob's www2.dbf exists")
    if www is not None:
        found = [(text(r['KEYWORD']), text(r['URL'])) for r in live_records(www)]
        want = [("Bob's bank", 'https://bank.example.org')]
        check(found == want, "Bob's WWW table holds %r (found %r)" % (want, found))


def check_damaged_registry(case, app):
    """A registry case: the two accounts of the fixture and nothing more.
    The damaged file itself is compared byte for byte by the driver."""
    folder = os.path.join(app, 'registry-' + case)
    check(os.path.isdir(folder), 'the case folder exists')
    if not os.path.isdir(folder):
        return
    check(account_folders(folder) == ['1', '2'],
          'account folders 1 and 2 only (found %r)' % account_folders(folder))
    check_bobs_tables(folder)
    if case.startswith('accounts-'):
        check(find(folder, 'Accounts.dbf') is not None,
              'the damaged Accounts.dbf is still there')
        master = find(folder, 'Master.dbf')
        check(master is not None, 'Master.dbf exists')
        if master is not None:
            rows = live_records(master)
            check(len(rows) == 1 and int(rows[0]['LAST_ID']) == 2 and
                  int(rows[0]['DEF_UID']) == 1,
                  'Master.dbf holds LAST_ID 2, DEF_UID 1 (found %r)' % rows)
    else:
        check(find(folder, 'Master.dbf') is not None,
              'the damaged Master.dbf is still there')
        accounts = find(folder, 'Accounts.dbf')
        check(accounts is not None, 'Accounts.dbf exists')
        if accounts is not None:
            found = [(text(r['USER_NAME']), int(r['ACCT_ID']))
                     for r in live_records(accounts)]
            check(found == [('Alice', 1), ('Bob', 2)],
                  'Accounts.dbf holds Alice 1 and Bob 2 (found %r)' % found)


def check_cut_registry(case, app):
    """A registry file cut inside its last record (with or without Master.dbf):
    the whole records stay, and the account made afterwards has id 3, above
    every id handed out and every account folder."""
    folder = os.path.join(app, 'registry-' + case)
    check(os.path.isdir(folder), 'the case folder exists')
    if not os.path.isdir(folder):
        return
    check(account_folders(folder) == ['1', '2', '3'],
          'account folders 1, 2 and 3 (found %r)' % account_folders(folder))
    accounts = find(folder, 'Accounts.dbf')
    master = find(folder, 'Master.dbf')
    check(accounts is not None and master is not None, 'both files exist')
    if accounts is None or master is None:
        return
    found = [(text(r['USER_NAME']), int(r['ACCT_ID']))
             for r in live_records(accounts)]
    # Bob's record was the one cut: it cannot be read back whole.
    want = ([('Alice', 1), ('Carol', 3)] if case.startswith('accounts-')
            else [('Alice', 1), ('Bob', 2), ('Carol', 3)])
    # Bob's tables are his still (the new account did not take his id).
    check_bobs_tables(folder)
    check(found == want, 'Accounts.dbf holds %r (found %r)' % (want, found))
    rows = live_records(master)
    check(len(rows) == 1 and int(rows[0]['LAST_ID']) == 3 and
          int(rows[0]['DEF_UID']) == 1,
          'Master.dbf holds LAST_ID 3, DEF_UID 1 (found %r)' % rows)


CUT_CASES = ['accounts-cut-record', 'master-cut-record',
             'accounts-cut-record-no-master']

REGISTRY_CASES = [kind + '-' + damage
                  for kind in ('accounts', 'master')
                  for damage in ('truncated', 'garbage', 'empty', 'readonly',
                                 'held-open')]


def check_repaired_index(app):
    """Alice's WWW table, whose index the program rebuilt at login: every
    record the driver wrote is still there, unchanged (index_repair_e2e.cpp
    writes "Site 000" to "Site 299")."""
    folder = os.path.join(app, 'www-index-loop', '1')
    check(os.path.isdir(folder), 'the account folder 1 exists')
    if not os.path.isdir(folder):
        return
    path = find(folder, 'www1.dbf')
    check(path is not None, 'www1.dbf exists')
    if path is None:
        return
    keywords = sorted(text(row['KEYWORD']) for row in live_records(path))
    check(keywords == ['Site %03d' % i for i in range(300)],
          'the 300 WWW records are all there (found %d)' % len(keywords))
    check(find(folder, 'www1.cdx') is not None, 'www1.cdx exists')


def check_keeper_flow(app):
    """The note found by Find and edited is the second, and only it
    changed; the WWW record made before the lock kept its password field
    (stored scrambled, so only its presence is checked here)."""
    folder = os.path.join(app, 'keeper-flow', '1')
    notes = find(folder, 'notes1.dbf') if os.path.isdir(folder) else None
    check(notes is not None, 'keeper-flow: notes1.dbf exists')
    if notes is not None:
        memos = [text(r['NOTES']) for r in live_records(notes)]
        check(memos == ['nothing to see', 'the garage code is 4711',
                        'nothing to see'],
              'keeper-flow: the notes are %r' % memos)
    www = find(folder, 'www1.dbf') if os.path.isdir(folder) else None
    check(www is not None, 'keeper-flow: www1.dbf exists')
    if www is not None:
        rows = live_records(www)
        check([text(r['KEYWORD']) for r in rows] == ['Router'],
              'keeper-flow: one WWW record "Router"')
        check(all(text(r['PASSWORD']) != '' for r in rows),
              'keeper-flow: its password is stored')


def check_move_in(app):
    """The Bitwarden file imported, the export read back with Python's csv
    module, the backups the lock, the restore and Exit made, each a copy
    of the tables dbfread reads; the record added after the backup is gone
    again."""
    folder = os.path.join(app, 'move-in')
    account = os.path.join(folder, '1')
    www = find(account, 'www1.dbf') if os.path.isdir(account) else None
    check(www is not None, 'move-in: www1.dbf exists')
    if www is not None:
        rows = live_records(www)
        keywords = sorted(text(r['KEYWORD']) for r in rows)
        check(len(keywords) == 2 and 'Web mail' in keywords and
              keywords[0].endswith('ller'),
              'move-in: the two imported logins and not "Temporary" (%r)'
              % keywords)
        mail = [r for r in rows if text(r['KEYWORD']) == 'Web mail']
        if mail:
            check(text(mail[0]['URL']) == 'https://mail.example.org',
                  'move-in: the login keeps its URL')
            check(text(mail[0]['USER_ID']) == 'alice@example.org',
                  'move-in: the login keeps its user name')
            check(text(mail[0]['PASSWORD']) not in ('', 'w3b-pass'),
                  'move-in: the password is stored scrambled')
    notes = find(account, 'notes1.dbf') if os.path.isdir(account) else None
    check(notes is not None, 'move-in: notes1.dbf exists')
    if notes is not None:
        memos = {text(r['KEYWORD']): text(r['NOTES'])
                 for r in live_records(notes)}
        check(memos.get('Recipe', '').startswith('Line one\r\nLine two'),
              'move-in: the note keeps its two lines (%r)' % memos)

    exported = find(folder, 'export.csv') if os.path.isdir(folder) else None
    check(exported is not None, 'move-in: the export exists')
    if exported is not None:
        with open(exported, newline='', encoding='utf-8') as f:
            table = list(csv.reader(f))
        check(table[0][:6] == ['Group', 'Title', 'Username', 'Password',
                               'URL', 'Notes'],
              'move-in: the export starts with KeePassXC\'s columns')
        logins = [r for r in table[1:] if len(r) > 3 and r[1] == 'Web mail']
        check(len(logins) == 1 and logins[0][0] == 'WWW logins' and
              logins[0][3] == 'w3b-pass',
              'move-in: the export holds the login, its password plain')
        check(all(len(r) == len(table[0]) for r in table),
              'move-in: every row of the export has every column')

    backups = os.path.join(folder, 'Backups', '1')
    copies = sorted(d for d in os.listdir(backups)) if os.path.isdir(
        backups) else []
    check(len(copies) >= 2 and all(len(c) >= 15 and c[8] == '-' and
                                   '.' not in c for c in copies),
          'move-in: checked copies in Backups/1 (%r)' % copies)
    for copy in copies:
        dbf = find(os.path.join(backups, copy), 'www1.dbf')
        check(dbf is not None and len(live_records(dbf)) in (2, 3),
              'move-in: the copy %s holds the WWW table' % copy)
    check(os.path.isdir(os.path.join(folder, 'Backups', 'registry')),
          'move-in: the registry has its backups too')


def main():
    case, app = sys.argv[1], sys.argv[2]
    if case in ('first-start', 'restart-login', 'second-copy'):
        check_registry(app)
        check_sections(app, SECTIONS[0][3])
    elif case == 'close-box-edit':
        check_registry(app)
        check_sections(app, EDITED_URL)
    elif case in REGISTRY_CASES:
        check_damaged_registry(case, app)
    elif case in CUT_CASES:
        check_cut_registry(case, app)
    elif case == 'www-index-loop':
        check_repaired_index(app)
    elif case == 'keeper-flow':
        check_keeper_flow(app)
    elif case == 'move-in':
        check_move_in(app)
    else:
        print('no case ' + case)
        return 2
    print('  tables after %s: %s' % (case, 'ok' if not failures else
                                      '%d problems' % len(failures)))
    return 1 if failures else 0


sys.exit(main())
