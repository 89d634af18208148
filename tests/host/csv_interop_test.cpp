// The CSV reader against Python's csv module on the same files (the same
// rows, a byte-order mark aside), and the round trip export -> import into a
// new account compared field by field by python3-dbfread, a reader of its
// own. A missing interpreter or reader fails the test.
#include "base/table_files.h"
#include "sections/csv_export.h"
#include "sections/csv_reader.h"
#include "sections/import_apply.h"
#include "sections/import_preview.h"
#include "tests/core/account_tables_fixture.h"
#include "tests/host/host_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prints each row as its values in hexadecimal, comma-separated; empty
// lines (no values) are no rows for the program's reader, so none here.
const char kCsvScript[] = R"PY(
import csv, sys
backslash = sys.argv[2] == 'backslash'
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    if backslash:
        reader = csv.reader(f, escapechar='\\', doublequote=False)
    else:
        reader = csv.reader(f)
    for row in reader:
        if row:
            print(','.join(v.encode('utf-8').hex() for v in row))
)PY";

std::string Hex(const std::string &bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string RowsInHex(const CsvContent &content) {
  std::string out;
  for (const CsvRow &row : content.rows) {
    for (size_t i = 0; i < row.values.size(); ++i)
      out += (i > 0 ? "," : "") + Hex(row.values[i]);
    out += "\n";
  }
  return out;
}

struct Sample {
  const char *name;
  std::string text;
  CsvQuoting quoting;
};

std::vector<Sample> Samples() {
  return {
      {"KeePassXC style, CRLF",
       "\"Group\",\"Title\",\"Notes\"\r\n\"Root\",\"a \"\"b\"\"\",\"one\r\n"
       "two\"\r\n",
       CSV_QUOTES_DOUBLED},
      {"byte-order mark, LF only, no last line end",
       "\xEF\xBB\xBF"
       "folder,name,notes\nWork,x,\"line\nbreak\"\n,,",
       CSV_QUOTES_DOUBLED},
      {"odd quoting", "a,b\"c,\"d\"e, \"f\"\n\"\",,\"\"\"\"\n",
       CSV_QUOTES_DOUBLED},
      {"CR line ends and blank lines", "a,b\r\rc,d\r\n\r\ne\r",
       CSV_QUOTES_DOUBLED},
      {"accented, Cyrillic and CJK text",
       "name,note\nCaf\xC3\xA9,\xD0\x9F\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"
       "\n\xE5\xAF\x86\xE7\xA0\x81,\"\xF0\x9F\x94\x91, \xC3\xBC\"\n",
       CSV_QUOTES_DOUBLED},
      {"KeePass 1.x escapes",
       "\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\r\n"
       "\"a "
       "\\\"q\\\"\",\"c:\\\\dir\",\"p\\\\\\\"w\",\"\",\"multi\r\nline\"\r\n",
       CSV_QUOTES_BACKSLASH},
  };
}

class CsvInterop : public AccountTablesTest {
 protected:
  std::string Run(const char *script, const std::string &arguments) {
    const std::string file = File("script.py");
    EXPECT_TRUE(WriteFileBytes(file, script));
    std::string out;
    const bool ok = RunCommand(
        std::string(kPython) + " " + Quoted(file) + " " + arguments, &out);
    EXPECT_TRUE(ok) << out.substr(0, 600);
    return out;
  }
};

TEST_F(CsvInterop, TheReaderGivesPythonsRows) {
  for (const Sample &sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const std::string path = File("sample.csv");
    ASSERT_TRUE(WriteFileBytes(path, sample.text));
    const bool backslash = sample.quoting == CSV_QUOTES_BACKSLASH;
    const std::string python =
        Run(kCsvScript, Quoted(path) + (backslash ? " backslash" : " doubled"));
    const CsvContent content = Csv_Parse(sample.text, sample.quoting);
    EXPECT_EQ(content.stopReason, "");
    EXPECT_EQ(RowsInHex(content), python);
  }
}

// Compares two tables record by record and field by field (deleted
// records left out), the password fields unscrambled with each account's
// id; prints "same", or the first difference.
const char kCompareScript[] = R"PY(
import sys
from dbfread import DBF
def rows(path, account):
    t = DBF(path, encoding='latin-1', char_decode_errors='strict')
    out = []
    for r in t:
        values = {}
        for name, v in r.items():
            v = '' if v is None else str(v).rstrip(' ')
            if name == 'PASSWORD':
                k = account % 256
                v = ''.join(chr((ord(c) - k - i) % 256) for i, c in enumerate(v))
            values[name] = v
        out.append(values)
    return out
a = rows(sys.argv[1], int(sys.argv[2]))
b = rows(sys.argv[3], int(sys.argv[4]))
if len(a) != len(b):
    print('records: %d and %d' % (len(a), len(b)))
for i, (x, y) in enumerate(zip(a, b)):
    for name in x:
        if x[name] != y.get(name):
            print('record %d, %s: %r and %r' % (i + 1, name, x[name], y.get(name)))
            sys.exit(0)
print('same')
)PY";

TEST_F(CsvInterop, AnExportImportedIntoANewAccountReadsTheSameToDbfread) {
  MakeAccount(1, "ann");
  ImportPreview preview;
  ASSERT_NO_FATAL_FAILURE(
      ExportIntoNewAccount(1, 2, File("out.csv"), &preview));
  for (const SectionInfo &info : SECTIONS) {
    SCOPED_TRACE(info.stem);
    const std::string one = Table_Files(TablePath(1, info.code)).dbf;
    const std::string two = Table_Files(TablePath(2, info.code)).dbf;
    EXPECT_EQ(Run(kCompareScript, Quoted(one) + " 1 " + Quoted(two) + " 2"),
              "same\n");
  }
}

}  // namespace
