// Independent xBase readers read the tables and memos the engine writes:
// python3-dbfread, Perl's XBase (libdbd-xbase-perl) and python3-dbf (which
// rejects character fields over 255). The engine reads a table python3-dbf
// wrote. A missing reader fails the test.
#include "storage/engine.h"
#include "tests/core/test_support.h"
#include "tests/host/host_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Values print as text with "\n" and "\r" escaped; lines are
// F|name|type|length|decimals for each field, then R|deleted|values...
const char kDbfreadScript[] = R"PY(
import sys
from dbfread import DBF
def show(v):
    if isinstance(v, float): return '%.2f' % v
    if v is None: return 'None'
    return str(v).replace('\r', '\\r').replace('\n', '\\n')
t = DBF(sys.argv[1], load=True, char_decode_errors='strict')
for f in t.fields:
    print('F|%s|%s|%d|%d' % (f.name, f.type, f.length, f.decimal_count))
rows = [(0, r) for r in t.records] + [(1, r) for r in t.deleted]
for d, r in rows:
    print('R|%d|' % d + '|'.join(show(v) for v in r.values()))
)PY";

const char kXbaseScript[] = R"PL(
use strict;
use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
my @n = $t->field_names; my @ty = $t->field_types;
my @l = $t->field_lengths; my @d = $t->field_decimals;
for my $i (0 .. $#n) { print "F|$n[$i]|$ty[$i]|$l[$i]|$d[$i]\n"; }
for my $i (0 .. $t->last_record) {
  my @r = $t->get_record($i);
  my $del = shift @r;
  for my $j (0 .. $#r) {
    # An empty memo reads as undef: the same as an empty text here.
    my $v = defined $r[$j] ? $r[$j] : ($ty[$j] eq 'M' ? '' : 'None');
    if ($ty[$j] eq 'N') { $v = $d[$j] > 0 ? sprintf('%.2f', $v) : sprintf('%d', $v); }
    $v =~ s/\s+$// if $ty[$j] eq 'C';
    $v =~ s/\r/\\r/g; $v =~ s/\n/\\n/g;
    $r[$j] = $v;
  }
  print "R|" . ($del ? 1 : 0) . "|" . join('|', @r) . "\n";
}
)PL";

const char kDbfScript[] = R"PY(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_ONLY)
for name in t.field_names:
    info = t.field_info(name)
    print('F|%s|%s|%d|%d' % (name.upper(), chr(info[0]) if isinstance(info[0], int) else info[0], info[1], info[2]))
for r in t:
    vals = []
    for v in r:
        if isinstance(v, float): v = '%.2f' % v
        elif v is None: v = 'None'
        else: v = str(v).rstrip() if isinstance(v, str) else str(v)
        vals.append(v.replace('\r', '\\r').replace('\n', '\\n'))
    print('R|%d|' % (1 if dbf.is_deleted(r) else 0) + '|'.join(vals))
t.close()
)PY";

const char kDbfWriteScript[] = R"PY(
import sys, os, dbf
t = dbf.Table(sys.argv[1], 'name C(20); qty N(5,0); price N(8,2); notes M', dbf_type='fp')
t.open(dbf.READ_WRITE)
t.append(('alpha', 12, 3.5, 'memo text\r\nline two'))
t.append(('beta', -3, 0, ''))
t.append(('gamma', 99999, 12345.67, 'x' * 3000))
dbf.delete(t[1])
t.close()
)PY";

class InteropTable : public ::testing::Test {
 protected:
  CODE4 code{};
  TempDir dir;
  void SetUp() override { ASSERT_EQ(code4init(&code), 0); }
  void TearDown() override { code4initUndo(&code); }

  // Runs script (written to a file) with interpreter on path.
  std::vector<std::string> Read(const char *interpreter, const char *script,
                                const std::string &path) {
    std::string file = dir.file("reader.script");
    EXPECT_TRUE(WriteFileBytes(file, script));
    std::string out;
    bool ok = RunCommand(
        std::string(interpreter) + " " + Quoted(file) + " " + Quoted(path),
        &out);
    EXPECT_TRUE(ok) << interpreter << " failed: " << out.substr(0, 600);
    return Lines(out);
  }

  // The engine's table: C over 255 when wide, memos in several shapes, a
  // deleted record, an edited and then compressed memo file.
  std::string MakeTable(const char *name, bool wide) {
    const FIELD4INFO fields[] = {
        {"KEYWORD", 'C', 20, 0, 0},
        {"URL", 'C', static_cast<unsigned short>(wide ? 300 : 255), 0, 0},
        {"COUNT", 'N', 5, 0, 0},
        {"AMOUNT", 'N', 8, 2, 0},
        {"NOTES", 'M', 10, 0, 0},
        {nullptr, 0, 0, 0, 0}};
    std::string path = dir.file(name);
    DATA4 *data = d4create(&code, path.c_str(), fields, nullptr);
    EXPECT_NE(data, nullptr);
    if (data == nullptr) return "";
    struct Row {
      const char *keyword;
      std::string url;
      long count, amount;
      std::string notes;
      bool deleted;
    } rows[] = {
        {"alpha", "http://example.com/" + std::string(wide ? 270 : 200, 'u'),
         42, 1250, "first memo\r\nsecond line", false},
        {"beta", "b", -7, -3, std::string(3000, 'B'), true},
        {"gamma", "", 0, 0, "", false},
        {"delta", "d", 99999, 7, "short", false},
    };
    for (const Row &r : rows) {
      d4appendBlank(data);
      f4assign(d4field(data, "KEYWORD"), r.keyword);
      f4assign(d4field(data, "URL"), r.url.c_str());
      f4assignLong(d4field(data, "COUNT"), r.count);
      f4assignLong(d4field(data, "AMOUNT"), r.amount);
      f4memoAssign(d4field(data, "NOTES"), r.notes.c_str());
      if (r.deleted) d4delete(data);
    }
    // Grow one memo (new blocks) and shrink another (in place), compress.
    d4go(data, 4);
    f4memoAssign(d4field(data, "NOTES"), std::string(1500, 'D').c_str());
    d4go(data, 2);
    f4memoAssign(d4field(data, "NOTES"), "shrunk");
    EXPECT_EQ(d4memoCompress(data), 0);
    EXPECT_EQ(d4close(data), 0);
    std::string upper;
    for (const char *p = name; *p; ++p) {
      upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    return dir.file(upper + ".DBF");
  }

  std::vector<std::string> Expected(bool wide, bool deletedLast) {
    std::string url = wide ? std::string(270, 'u') : std::string(200, 'u');
    std::vector<std::string> out = {
        "F|KEYWORD|C|20|0",
        std::string("F|URL|C|") + (wide ? "300" : "255") + "|0",
        "F|COUNT|N|5|0",
        "F|AMOUNT|N|8|2",
        "F|NOTES|M|10|0",
    };
    std::vector<std::string> live = {
        "R|0|alpha|http://example.com/" + url +
            "|42|1250.00|first memo\\r\\nsecond line",
        "R|0|gamma||0|0.00|",
        "R|0|delta|d|99999|7.00|" + std::string(1500, 'D')};
    std::string deleted = "R|1|beta|b|-7|-3.00|shrunk";
    if (deletedLast) {
      out.insert(out.end(), live.begin(), live.end());
      out.push_back(deleted);
    } else {
      out.push_back(live[0]);
      out.push_back(deleted);
      out.push_back(live[1]);
      out.push_back(live[2]);
    }
    return out;
  }
};
}  // namespace

TEST_F(InteropTable, DbfreadReadsTheEngineTables) {
  for (bool wide : {true, false}) {
    std::string path = MakeTable(wide ? "wide" : "narrow", wide);
    std::vector<std::string> got = Read(kPython, kDbfreadScript, path);
    // dbfread reports an empty memo as None... or "": accept its spelling.
    for (std::string &line : got) {
      if (line == "R|0|gamma||0|0.00|None") line = "R|0|gamma||0|0.00|";
    }
    EXPECT_EQ(got, Expected(wide, true)) << (wide ? "wide" : "narrow");
  }
}

// Perl's XBase reads a memo of exactly 504 bytes (8 + 504 = one whole
// block) as empty when it is the last memo of a file of more than one
// block: its reader asks for a zero-length rest from the block past the
// last one. The engine's file is valid (dbfread reads it: see
// DbfreadReadsALastMemoOfOneWholeBlock), so the memos compared here never
// fill exactly one block at the end of the file.
TEST_F(InteropTable, PerlXbaseReadsTheEngineTables) {
  for (bool wide : {true, false}) {
    std::string path = MakeTable(wide ? "wide" : "narrow", wide);
    std::vector<std::string> got = Read("perl", kXbaseScript, path);
    EXPECT_EQ(got, Expected(wide, false)) << (wide ? "wide" : "narrow");
  }
}

TEST_F(InteropTable, DbfreadReadsALastMemoOfOneWholeBlock) {
  const FIELD4INFO fields[] = {{"KEYWORD", 'C', 10, 0, 0},
                               {"NOTES", 'M', 10, 0, 0},
                               {nullptr, 0, 0, 0, 0}};
  DATA4 *data = d4create(&code, dir.file("whole").c_str(), fields, nullptr);
  ASSERT_NE(data, nullptr);
  const std::string whole(504, 'W');  // with its 8-byte header, one block
  for (const std::string &notes : {std::string("first"), whole}) {
    ASSERT_EQ(d4appendBlank(data), 0);
    f4assign(d4field(data, "KEYWORD"), "k");
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), notes.c_str()), 0);
  }
  ASSERT_EQ(d4close(data), 0);
  std::vector<std::string> got =
      Read(kPython, kDbfreadScript, dir.file("WHOLE.DBF"));
  EXPECT_EQ(got, (std::vector<std::string>{"F|KEYWORD|C|10|0", "F|NOTES|M|10|0",
                                           "R|0|k|first", "R|0|k|" + whole}));
}

TEST_F(InteropTable, DbfModuleReadsTheEngineTable) {
  std::string path = MakeTable("narrow", false);
  std::vector<std::string> got = Read(kPython, kDbfScript, path);
  EXPECT_EQ(got, Expected(false, false));
}

TEST_F(InteropTable, EngineReadsATableTheDbfModuleWrote) {
  std::string stem = dir.file("pyt");
  std::string out;
  std::string script = dir.file("writer.script");
  ASSERT_TRUE(WriteFileBytes(script, kDbfWriteScript));
  ASSERT_TRUE(RunCommand(
      std::string(kPython) + " " + Quoted(script) + " " + Quoted(stem), &out))
      << out;
  // The module names its files in lower case; the engine's names are upper
  // case.
  ASSERT_EQ(std::rename((stem + ".dbf").c_str(), dir.file("PYT.DBF").c_str()),
            0);
  ASSERT_EQ(std::rename((stem + ".fpt").c_str(), dir.file("PYT.FPT").c_str()),
            0);
  DATA4 *data = d4open(&code, stem.c_str());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4numFields(data), 4);
  struct Field {
    const char *name;
    int type;
    unsigned len;
  } fields[] = {{"NAME", 'C', 20},
                {"QTY", 'N', 5},
                {"PRICE", 'N', 8},
                {"NOTES", 'M', 10}};
  for (int i = 0; i < 4; ++i) {
    FIELD4 *f = d4fieldJ(data, i + 1);
    EXPECT_STREQ(f4name(f), fields[i].name);
    EXPECT_EQ(f4type(f), fields[i].type);
    EXPECT_EQ(f4len(f), fields[i].len);
  }
  EXPECT_EQ(d4recCount(data), 3);
  std::vector<std::string> rows;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    std::string name = f4str(d4field(data, "NAME"));
    name.erase(name.find_last_not_of(' ') + 1);
    std::string price = f4str(d4field(data, "PRICE"));
    price.erase(0, price.find_first_not_of(' '));
    rows.push_back(std::to_string(d4deleted(data)) + "|" + name + "|" +
                   std::to_string(f4long(d4field(data, "QTY"))) + "|" + price +
                   "|" + f4memoStr(d4field(data, "NOTES")));
  }
  EXPECT_EQ(rows,
            (std::vector<std::string>{
                "0|alpha|12|3.50|memo text\r\nline two", "1|beta|-3|0.00|",
                "0|gamma|99999|12345.67|" + std::string(3000, 'x')}));
  // And it writes to it: a new record with a memo, read back by the module.
  ASSERT_EQ(d4appendBlank(data), 0);
  f4assign(d4field(data, "NAME"), "engine");
  f4assignLong(d4field(data, "QTY"), 5);
  f4memoAssign(d4field(data, "NOTES"), "from the engine");
  ASSERT_EQ(d4close(data), 0);
  std::vector<std::string> got = Read(kPython, kDbfScript, dir.file("PYT.DBF"));
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[7], "R|0|engine|5|None|from the engine");
}
