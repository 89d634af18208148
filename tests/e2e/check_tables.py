#!/usr/bin/env python3
"""Checks the tables an end-to-end case left on disk, with an independent
xBase reader (dbfread), not the program's own engine.

  check_tables.py CASE APPDIR
"""
import os
import sys

from dbfread import DBF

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

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print('  FAILED: ' + what)


def find(folder, name):
    """The file of that name in folder, whatever the letter case."""
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def live_records(path):
    table = DBF(path, char_decode_errors='replace', ignore_missing_memofile=False)
    return [r for r in table]  # dbfread skips records marked deleted


def text(value):
    return (value or '').rstrip(' ')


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


def main():
    case, app = sys.argv[1], sys.argv[2]
    if case in ('first-start', 'restart-login', 'second-copy'):
        check_registry(app)
        check_sections(app, SECTIONS[0][3])
    elif case == 'close-box-edit':
        check_registry(app)
        check_sections(app, EDITED_URL)
    else:
        print('no case ' + case)
        return 2
    print('  tables after %s: %s' % (case, 'ok' if not failures else
                                      '%d problems' % len(failures)))
    return 1 if failures else 0


sys.exit(main())
