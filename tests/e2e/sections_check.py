#!/usr/bin/env python3
"""Checks the tables a section case of the end-to-end tier left on disk,
with independent readers: dbfread for the tables and memo files, Perl's
index_dump for the tags (each KEYWORD_TAG lists exactly the live records,
in byte order of their keywords).

  sections_check.py CASE FOLDER LOG
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
from e2e_tables import check, failures, find, live_records, text  # noqa: E402

STEMS = ['www', 'mail', 'cc', 'cdkey', 'sn', 'bank', 'combo', 'notes', 'phone']


def tag_records(cdx):
    """The record numbers index_dump lists for KEYWORD_TAG, in its order."""
    out = subprocess.run(['index_dump', '-type', 'char', cdx, 'KEYWORD_TA'],
                         capture_output=True, text=True)
    check(out.returncode == 0, 'index_dump reads %s' % cdx)
    return [int(line.rsplit(' ', 1)[1]) for line in out.stdout.splitlines()
            if line.strip()]


def check_table(folder, stem, expected):
    """The table opens with dbfread (its memo file too), holds the expected
    keyword: field values, and its tag lists its live records in order."""
    path = find(folder, stem + '1.dbf')
    check(path is not None, stem + '1.dbf exists')
    if path is None:
        return
    try:
        rows = live_records(path)
    except Exception as error:  # noqa: BLE001 - any reader failure counts
        check(False, '%s: dbfread reads it (%s)' % (stem, error))
        return
    got = {text(r['KEYWORD']): r for r in rows}
    for keyword, (field, value) in expected.items():
        check(keyword in got, '%s: a record %r' % (stem, keyword))
        if keyword in got:
            check(text(got[keyword][field]) == value,
                  '%s: %s is %r (found %r)' % (stem, field, value,
                                               text(got[keyword][field])))
    check(len(rows) == len(expected),
          '%s: %d live records (found %d)' % (stem, len(expected), len(rows)))
    cdx = find(folder, stem + '1.cdx')
    check(cdx is not None, stem + '1.cdx exists')
    if cdx is None:
        return
    from dbfread import DBF
    table = list(DBF(path, char_decode_errors='replace', load=True).records)
    numbered = [(text(r['KEYWORD']).encode('latin-1'), n + 1)
                for n, r in enumerate(table)]
    want = [n for _, n in sorted(numbered)]
    check(tag_records(cdx) == want,
          '%s: the tag lists the live records in byte order' % stem)


def main():
    case, folder, log = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(log, errors='replace') as f:
        if 'SKIPPED' in f.read():
            print('  tables after %s: not checked (skipped)' % case)
            return 0
    alice = os.path.join(folder, '1')
    expected = {stem: {} for stem in STEMS}
    if case == 'memo-damaged':
        expected['notes'] = {'Ideas': ('NOTES', 'buy bread')}
        check(find(alice, 'notes1.fpt.damaged') is not None,
              'the damaged memo file is kept')
    elif case == 'index-misfit':
        expected['www'] = {'Zebra': ('URL', 'https://z.example.org'),
                           'Apple': ('URL', 'https://a.example.org')}
    elif case == 'unopenable':
        del expected['www']  # left as it is: the driver compared its bytes
        expected['mail'] = {'Home e-mail': ('PROVIDER', 'Example Provider')}
        expected['cc'] = {'Visa': ('CARD_NUM', '4111 1111 1111 1111')}
    elif case == 'killed-typing':
        expected['www'] = {'Web mail': ('URL', 'https://mail.example.org')}
    elif case == 'restored-copy':
        # The copy's records exactly: the edit after it and the journal's
        # rewrites are not in the table; the journal is kept aside.
        expected['www'] = {'Web mail': ('URL', 'https://old.example.org'),
                           'Bank site': ('URL', 'https://bank.example.org')}
        check(find(alice, 'www1.jr$.kept') is not None,
              'the journal that no longer fits is kept aside')
    elif case == 'account-incomplete':
        accounts = find(folder, 'Accounts.dbf')
        names = [text(r['USER_NAME']) for r in live_records(accounts)]
        check(names == ['Alice', 'Bob'], 'the registry holds Alice and Bob '
              '(found %r)' % names)
    elif case != 'save-fails':
        print('no case ' + case)
        return 2
    for stem, records in expected.items():
        check_table(alice, stem, records)
    print('  tables after %s: %s' % (case, 'ok' if not failures else
                                      '%d problems' % len(failures)))
    return 1 if failures else 0


sys.exit(main())
