"""What both end-to-end checkers use: the failed checks so far and the
reading of the tables with an independent xBase reader (dbfread)."""
import os

from dbfread import DBF

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print('  FAILED: ' + what)


def find(folder, name):
    """The entry of that name in folder, whatever the letter case."""
    for entry in os.listdir(folder):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def live_records(path):
    """The records of the table not marked deleted (dbfread skips those);
    a memo file the table names must be there."""
    table = DBF(path, char_decode_errors='replace', ignore_missing_memofile=False)
    return [r for r in table]


def text(value):
    return (value or '').rstrip(' ')
