// The expression parser (recursive descent, bounded) and evaluator.
#include "storage/expr.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What a tree node computes. Expr_Eval sends each kind to one of the evaluator functions, so a new
// kind needs a parser branch that builds it, a case in Expr_Eval and a case in the function it
// goes to. NODE_ADD and NODE_SUB serve dates as well as numbers, since both are held in
// ExprValue's number.
enum NodeKind {
  NODE_FIELD,
  NODE_LITERAL,
  NODE_CONCAT,
  NODE_ADD,
  NODE_SUB,
  NODE_NEGATE,
  NODE_UPPER,
  NODE_DELETED,
  NODE_NOT,
  NODE_AND,
  NODE_OR,
  NODE_COMPARE
};

// CMP_EQ and CMP_EXACT differ for text only, in how many characters Expr_CompareText looks at. For
// numbers, dates and logicals "=" and "==" give the same answer.
enum CompareOp { CMP_EQ, CMP_EXACT, CMP_NE, CMP_LT, CMP_GT, CMP_LE, CMP_GE };

// Results longer than this are refused (a key is far shorter anyway).
const unsigned kMaxCharLength = 65535;
// Tree height limit: chains of binary operators nest without recursion in
// the parser, so the evaluator's recursion is bounded here.
const int kMaxHeight = 160;

}  // namespace

// One operation, field or constant. The parser checks operand types and field bounds when it
// builds a node, so the evaluator has no error path of its own. A unary node uses left only.
struct ExprNode {
  // The default matters: the parser's constant branches set a type and a literal but leave the
  // kind as it is here.
  NodeKind kind = NODE_LITERAL;
  ExprType type = EXPR_CHAR;
  unsigned length = 0;  // character results
  // Levels in the subtree with this node counted: 1 for a field or a constant, 1 more than the
  // taller child otherwise.
  int height = 1;
  CompareOp op = CMP_EQ;
  // The layout's type letter. Evaluation goes by the node's type instead, in which 'N' and 'F'
  // have become one.
  char fieldType = 0;
  unsigned offset = 0;  // field
  ExprValue literal;
  std::unique_ptr<ExprNode> left, right;
};

// Defined here, where ExprNode is complete: destroying the root pointer deletes a node, which
// needs the full type.
Expr::Expr() = default;
Expr::~Expr() = default;

namespace {

// The comparison operators share TOK_COMPARE and are told apart by the token's op. No grammar rule
// accepts TOK_BAD, so a bad token ends the parse wherever it turns up.
enum TokenKind {
  TOK_END,
  TOK_NAME,
  TOK_STRING,
  TOK_NUMBER,
  TOK_TRUE,
  TOK_FALSE,
  TOK_AND,
  TOK_OR,
  TOK_NOT,
  TOK_LPAREN,
  TOK_RPAREN,
  TOK_PLUS,
  TOK_MINUS,
  TOK_COMPARE,
  TOK_BAD
};

struct Token {
  TokenKind kind = TOK_END;
  std::string text;  // name (upper case), string contents, number text
  CompareOp op = CMP_EQ;
};

// The parser looks one token ahead. A parse function is entered with tok on its first token and
// leaves tok on the first token it did not use. depth counts the guarded functions now active,
// over all of them together, and is not wound back after a failure, because a failed parse is
// given up as a whole.
struct Parser {
  const std::string *src = nullptr;
  const RecordLayout *layout = nullptr;
  size_t pos = 0;
  int depth = 0;
  bool failed = false;
  Token tok;
};

// Compares without regard to the case of s, but word itself must be in upper case: ".and." in the
// text matches ".AND.". A word that would run past the end of s does not match.
bool Expr_MatchDotWord(const std::string &s, size_t pos, const char *word) {
  size_t n = std::strlen(word);
  if (pos + n > s.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::toupper(static_cast<unsigned char>(s[pos + i])) != word[i])
      return false;
  }
  return true;
}

// One lexer per kind of token. Each starts at p->pos on the token's first
// character, consumes it and returns what it read.

bool Expr_IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// ".AND.", ".T." and the like; a dot followed by a digit is a number.
Token Expr_LexDotWord(Parser *p) {
  struct DotWord {
    const char *word;
    TokenKind kind;
  };
  static const DotWord kDotWords[] = {{".AND.", TOK_AND}, {".OR.", TOK_OR},
                                      {".NOT.", TOK_NOT}, {".T.", TOK_TRUE},
                                      {".F.", TOK_FALSE}, {".Y.", TOK_TRUE},
                                      {".N.", TOK_FALSE}};
  Token t;
  // Stays bad when no word matches. The position then does not move, which cannot loop, since the
  // parser asks for no further token after a bad one.
  t.kind = TOK_BAD;
  for (const DotWord &w : kDotWords) {
    if (Expr_MatchDotWord(*p->src, p->pos, w.word)) {
      t.kind = w.kind;
      p->pos += std::strlen(w.word);
      break;
    }
  }
  return t;
}

// A field or function name, kept in upper case.
Token Expr_LexName(Parser *p) {
  const std::string &s = *p->src;
  Token t;
  t.kind = TOK_NAME;
  while (p->pos < s.size() &&
         (std::isalnum(static_cast<unsigned char>(s[p->pos])) ||
          s[p->pos] == '_')) {
    t.text +=
        static_cast<char>(std::toupper(static_cast<unsigned char>(s[p->pos])));
    ++p->pos;
  }
  return t;
}

// Digits with at most one decimal point.
Token Expr_LexNumber(Parser *p) {
  const std::string &s = *p->src;
  size_t start = p->pos;
  bool point = false;
  while (p->pos < s.size()) {
    char d = s[p->pos];
    // A second point ends the number: "1.2.3" gives "1.2" and then ".3", two numbers in a row,
    // which the grammar refuses.
    if (d == '.' && !point) {
      point = true;
    } else if (!Expr_IsDigit(d)) {
      break;
    }
    ++p->pos;
  }
  Token t;
  t.kind = TOK_NUMBER;
  t.text = s.substr(start, p->pos - start);
  return t;
}

// Text between matching single or double quotes; an unclosed one is bad
// and ends the input.
Token Expr_LexString(Parser *p) {
  const std::string &s = *p->src;
  Token t;
  // The closing quote must be the same character as the opening one, so the other kind may stand
  // inside. There is no escape. For 'AB' at position 0 the end is 3, the text is the 2 characters
  // from 1, and the position moves to 4.
  size_t end = s.find(s[p->pos], p->pos + 1);
  if (end == std::string::npos) {
    t.kind = TOK_BAD;
    p->pos = s.size();
  } else {
    t.kind = TOK_STRING;
    t.text = s.substr(p->pos + 1, end - p->pos - 1);
    p->pos = end + 1;
  }
  return t;
}

// Parentheses, signs, "!" and the comparison operators (one or two
// characters).
Token Expr_LexOperator(Parser *p) {
  const std::string &s = *p->src;
  char c = s[p->pos];
  // At the end of the input the second character reads as '\0', which completes none of the
  // two-character operators.
  char next = p->pos + 1 < s.size() ? s[p->pos + 1] : '\0';
  ++p->pos;
  struct Single {
    char c;
    TokenKind kind;
    CompareOp op;
  };
  static const Single kSingles[] = {{'(', TOK_LPAREN, CMP_EQ},
                                    {')', TOK_RPAREN, CMP_EQ},
                                    {'+', TOK_PLUS, CMP_EQ},
                                    {'-', TOK_MINUS, CMP_EQ},
                                    {'#', TOK_COMPARE, CMP_NE}};
  struct Pair {
    char c, next;
    TokenKind kind;
    CompareOp op;
  };
  // The two-character forms are tried before the one-character ones.
  static const Pair kPairs[] = {
      {'=', '=', TOK_COMPARE, CMP_EXACT}, {'=', 0, TOK_COMPARE, CMP_EQ},
      {'!', '=', TOK_COMPARE, CMP_NE},    {'!', 0, TOK_NOT, CMP_EQ},
      {'<', '>', TOK_COMPARE, CMP_NE},    {'<', '=', TOK_COMPARE, CMP_LE},
      {'<', 0, TOK_COMPARE, CMP_LT},      {'>', '=', TOK_COMPARE, CMP_GE},
      {'>', 0, TOK_COMPARE, CMP_GT}};
  Token t;
  t.kind = TOK_BAD;
  for (const Single &one : kSingles) {
    if (one.c == c) {
      t.kind = one.kind;
      t.op = one.op;
      return t;
    }
  }
  for (const Pair &two : kPairs) {
    // A second character of 0 in the table means that whatever follows will do. For "<=" the entry
    // '<','>' is passed over and '<','=' matches; for "<5" both are passed over and the plain '<'
    // is taken, with the 5 left for the next token.
    if (two.c != c || (two.next != 0 && two.next != next)) continue;
    if (two.next != 0) ++p->pos;
    t.kind = two.kind;
    t.op = two.op;
    return t;
  }
  return t;
}

// The first character picks the lexer. Blanks are skipped here, so they may stand between any two
// tokens, even between a function name and its parenthesis.
void Expr_NextToken(Parser *p) {
  const std::string &s = *p->src;
  while (p->pos < s.size() && (s[p->pos] == ' ' || s[p->pos] == '\t' ||
                               s[p->pos] == '\r' || s[p->pos] == '\n'))
    ++p->pos;
  if (p->pos >= s.size()) {
    // A fresh token is TOK_END, and asking again at the end gives the same.
    p->tok = Token();
    return;
  }
  unsigned char c = static_cast<unsigned char>(s[p->pos]);
  bool digitNext = p->pos + 1 < s.size() && Expr_IsDigit(s[p->pos + 1]);
  // Must come before the number test, which also takes a dot: ".T." goes to the dot words, while
  // ".5" has a digit next and falls through to the numbers.
  if (c == '.' && !digitNext) {
    p->tok = Expr_LexDotWord(p);
  } else if (std::isalpha(c) || c == '_') {
    p->tok = Expr_LexName(p);
  } else if (std::isdigit(c) || c == '.') {
    p->tok = Expr_LexNumber(p);
  } else if (c == '"' || c == '\'') {
    p->tok = Expr_LexString(p);
  } else {
    p->tok = Expr_LexOperator(p);
  }
}

using NodePtr = std::unique_ptr<ExprNode>;

// Every caller turns a null node into its own failure, so the null travels up to Expr_Parse
// without another token being read.
NodePtr Expr_Fail(Parser *p) {
  p->failed = true;
  return nullptr;
}

// Both operands must be non-null, and the height has to be taken before they are moved into the
// node. The result length stays 0; only concatenation has one, and its caller sets it.
NodePtr Expr_Binary(NodeKind kind, ExprType type, NodePtr left, NodePtr right) {
  NodePtr n(new ExprNode);
  n->kind = kind;
  n->type = type;
  n->height = 1 + std::max(left->height, right->height);
  n->left = std::move(left);
  n->right = std::move(right);
  return n;
}

// Declared ahead because the grammar is circular: a parenthesis or the argument of UPPER() holds a
// whole expression again. From loosest to tightest the levels are .OR., .AND., .NOT., comparison,
// "+" and "-", unary minus, primary.
NodePtr Expr_ParseOr(Parser *p);

// The node copies the field's place and type, so evaluation does not go back to the layout. An
// unknown name fails the parse.
NodePtr Expr_ParseField(Parser *p, const std::string &name) {
  for (const FieldLayout &f : p->layout->fields) {
    if (f.name != name) continue;
    NodePtr n(new ExprNode);
    n->kind = NODE_FIELD;
    n->fieldType = f.type;
    n->offset = f.offset;
    n->length = f.length;
    // The evaluator reads offset and length unchecked, so a field reaching past the record is
    // refused here. Offset 0 is refused too: that byte is the deletion mark, which NODE_DELETED
    // reads.
    if (static_cast<size_t>(f.offset) + f.length > p->layout->recordLength ||
        f.offset == 0 || f.length == 0)
      return Expr_Fail(p);
    switch (f.type) {
      case 'C':
        n->type = EXPR_CHAR;
        if (f.length > kMaxCharLength) return Expr_Fail(p);
        break;
      case 'N':
      case 'F':
        n->type = EXPR_NUMBER;
        break;
      case 'D':
        n->type = EXPR_DATE;
        break;
      case 'L':
        n->type = EXPR_LOGICAL;
        break;
      default:
        // Types without a comparable value in the record itself, such as memo fields, cannot be
        // used in an expression.
        return Expr_Fail(p);
    }
    return n;
  }
  return Expr_Fail(p);
}

NodePtr Expr_ParsePrimary(Parser *p) {
  // Each level of parentheses passes through Expr_ParseOr, Expr_ParseNot, Expr_ParseUnary and this
  // function, and so costs 4 of the allowed depth.
  if (++p->depth > EXPR_MAX_DEPTH) return Expr_Fail(p);
  // A copy, since reading the next token overwrites p->tok while the text is still needed.
  Token t = p->tok;
  NodePtr n;
  switch (t.kind) {
    case TOK_LPAREN:
      Expr_NextToken(p);
      n = Expr_ParseOr(p);
      if (!n || p->tok.kind != TOK_RPAREN) return Expr_Fail(p);
      Expr_NextToken(p);
      break;
    case TOK_STRING:
      n.reset(new ExprNode);
      n->type = EXPR_CHAR;
      n->length = static_cast<unsigned>(t.text.size());
      n->literal.type = EXPR_CHAR;
      n->literal.text = t.text;
      Expr_NextToken(p);
      break;
    case TOK_NUMBER:
      n.reset(new ExprNode);
      n->type = EXPR_NUMBER;
      n->literal.type = EXPR_NUMBER;
      n->literal.number = std::strtod(t.text.c_str(), nullptr);
      Expr_NextToken(p);
      break;
    case TOK_TRUE:
    case TOK_FALSE:
      n.reset(new ExprNode);
      n->type = EXPR_LOGICAL;
      n->literal.type = EXPR_LOGICAL;
      n->literal.truth = t.kind == TOK_TRUE;
      Expr_NextToken(p);
      break;
    case TOK_NAME: {
      Expr_NextToken(p);
      // Only the token after a name tells a function from a field, so a field may be called UPPER
      // or DELETED as long as no parenthesis follows it.
      if (p->tok.kind != TOK_LPAREN) {
        n = Expr_ParseField(p, t.text);
        break;
      }
      Expr_NextToken(p);
      if (t.text == "DELETED" || t.text == "DELE" || t.text == "DELET" ||
          t.text == "DELETE") {
        if (p->tok.kind != TOK_RPAREN) return Expr_Fail(p);
        n.reset(new ExprNode);
        n->kind = NODE_DELETED;
        n->type = EXPR_LOGICAL;
      } else if (t.text == "UPPER" || t.text == "UPPE") {
        NodePtr arg = Expr_ParseOr(p);
        if (!arg || arg->type != EXPR_CHAR || p->tok.kind != TOK_RPAREN)
          return Expr_Fail(p);
        n.reset(new ExprNode);
        n->kind = NODE_UPPER;
        n->type = EXPR_CHAR;
        n->length = arg->length;
        n->height = arg->height + 1;
        n->left = std::move(arg);
      } else {
        return Expr_Fail(p);
      }
      // Takes the closing parenthesis, which both function branches have checked but not consumed.
      Expr_NextToken(p);
      break;
    }
    default:
      return Expr_Fail(p);
  }
  --p->depth;
  return n;
}

// Binds tighter than the binary signs: "-A + B" is (-A) + B. Repeated signs recurse, so they count
// against the depth limit. Dates and text cannot be negated.
NodePtr Expr_ParseUnary(Parser *p) {
  if (++p->depth > EXPR_MAX_DEPTH) return Expr_Fail(p);
  NodePtr n;
  if (p->tok.kind == TOK_MINUS) {
    Expr_NextToken(p);
    NodePtr arg = Expr_ParseUnary(p);
    if (!arg || arg->type != EXPR_NUMBER) return Expr_Fail(p);
    n.reset(new ExprNode);
    n->kind = NODE_NEGATE;
    n->type = EXPR_NUMBER;
    n->height = arg->height + 1;
    n->left = std::move(arg);
  } else {
    n = Expr_ParsePrimary(p);
  }
  --p->depth;
  return n;
}

// Builds the tree to the left, so "10 - 3 - 2" is (10 - 3) - 2 = 5. Allowed are text + text,
// number with number, date plus or minus a number (a date), and date - date (a number of days). A
// number + date is refused, as is "-" between texts.
NodePtr Expr_ParseAdditive(Parser *p) {
  NodePtr left = Expr_ParseUnary(p);
  while (left && (p->tok.kind == TOK_PLUS || p->tok.kind == TOK_MINUS)) {
    bool plus = p->tok.kind == TOK_PLUS;
    Expr_NextToken(p);
    NodePtr right = Expr_ParseUnary(p);
    if (!right) return Expr_Fail(p);
    ExprType a = left->type, b = right->type;
    if (plus && a == EXPR_CHAR && b == EXPR_CHAR) {
      // Worked out before the operands are moved away, and stored after Expr_Binary has made the
      // new node.
      unsigned length = left->length + right->length;
      if (length > kMaxCharLength) return Expr_Fail(p);
      left = Expr_Binary(NODE_CONCAT, EXPR_CHAR, std::move(left),
                         std::move(right));
      left->length = length;
    } else if (a == EXPR_NUMBER && b == EXPR_NUMBER) {
      left = Expr_Binary(plus ? NODE_ADD : NODE_SUB, EXPR_NUMBER,
                         std::move(left), std::move(right));
    } else if (a == EXPR_DATE && b == EXPR_NUMBER) {
      left = Expr_Binary(plus ? NODE_ADD : NODE_SUB, EXPR_DATE, std::move(left),
                         std::move(right));
    } else if (!plus && a == EXPR_DATE && b == EXPR_DATE) {
      left =
          Expr_Binary(NODE_SUB, EXPR_NUMBER, std::move(left), std::move(right));
    } else {
      return Expr_Fail(p);
    }
    // With plain operands the height is the number of operators plus 1, so a chain of 159 passes
    // and one of 160 is refused.
    if (left->height > kMaxHeight) return Expr_Fail(p);
  }
  return left;
}

// Takes at most one comparison. In "A = B = C" the second "=" is left unread, and whoever expected
// the end or a closing parenthesis then fails.
NodePtr Expr_ParseComparison(Parser *p) {
  NodePtr left = Expr_ParseAdditive(p);
  if (!left || p->tok.kind != TOK_COMPARE) return left;
  CompareOp op = p->tok.op;
  Expr_NextToken(p);
  NodePtr right = Expr_ParseAdditive(p);
  if (!right) return Expr_Fail(p);
  ExprType a = left->type, b = right->type;
  bool numeric = (a == EXPR_NUMBER || a == EXPR_DATE) && a == b;
  // Logicals have no order, so only the equality operators are allowed; Expr_EvalCompare relies on
  // this when it gives 1 for any difference.
  bool logical = a == EXPR_LOGICAL && b == EXPR_LOGICAL &&
                 (op == CMP_EQ || op == CMP_EXACT || op == CMP_NE);
  if (!(a == EXPR_CHAR && b == EXPR_CHAR) && !numeric && !logical)
    return Expr_Fail(p);
  NodePtr n = Expr_Binary(NODE_COMPARE, EXPR_LOGICAL, std::move(left),
                          std::move(right));
  n->op = op;
  return n;
}

// Stands above comparison, so ".NOT. A = B" denies the whole comparison and not just A.
NodePtr Expr_ParseNot(Parser *p) {
  if (++p->depth > EXPR_MAX_DEPTH) return Expr_Fail(p);
  NodePtr n;
  if (p->tok.kind == TOK_NOT) {
    Expr_NextToken(p);
    NodePtr arg = Expr_ParseNot(p);
    if (!arg || arg->type != EXPR_LOGICAL) return Expr_Fail(p);
    n.reset(new ExprNode);
    n->kind = NODE_NOT;
    n->type = EXPR_LOGICAL;
    n->height = arg->height + 1;
    n->left = std::move(arg);
  } else {
    n = Expr_ParseComparison(p);
  }
  --p->depth;
  return n;
}

NodePtr Expr_ParseAnd(Parser *p) {
  NodePtr left = Expr_ParseNot(p);
  while (left && p->tok.kind == TOK_AND) {
    Expr_NextToken(p);
    NodePtr right = Expr_ParseNot(p);
    // Types are checked only once an operator is there. Without one the operand passes through
    // with whatever type it has, which is how a text or number expression gets up through the
    // logical levels.
    if (!right || left->type != EXPR_LOGICAL || right->type != EXPR_LOGICAL)
      return Expr_Fail(p);
    left =
        Expr_Binary(NODE_AND, EXPR_LOGICAL, std::move(left), std::move(right));
    if (left->height > kMaxHeight) return Expr_Fail(p);
  }
  return left;
}

NodePtr Expr_ParseOr(Parser *p) {
  if (++p->depth > EXPR_MAX_DEPTH) return Expr_Fail(p);
  NodePtr left = Expr_ParseAnd(p);
  while (left && p->tok.kind == TOK_OR) {
    Expr_NextToken(p);
    NodePtr right = Expr_ParseAnd(p);
    if (!right || left->type != EXPR_LOGICAL || right->type != EXPR_LOGICAL)
      return Expr_Fail(p);
    left =
        Expr_Binary(NODE_OR, EXPR_LOGICAL, std::move(left), std::move(right));
    if (left->height > kMaxHeight) return Expr_Fail(p);
  }
  --p->depth;
  return left;
}

double Expr_FieldNumber(const unsigned char *record, unsigned offset,
                        unsigned length) {
  // Copied because the field has no terminator in the record: strtod would read on into the digits
  // of the next field.
  std::string text(reinterpret_cast<const char *>(record + offset), length);
  for (char &c : text) {
    // A decimal comma is read as a point, so "12,50" gives 12.5.
    if (c == ',') c = '.';
  }
  const char *s = text.c_str();
  while (*s == ' ') ++s;
  // A blank field counts as 0, and so does one filled with asterisks, the usual mark for a number
  // too wide for its field.
  if (*s == '\0' || *s == '*') return 0;
  return std::strtod(s, nullptr);
}

int Expr_CompareText(const std::string &a, const std::string &b, CompareOp op) {
  // Shorter operands compare as if blank-padded. "=" (not exact) stops at
  // the end of the right operand.
  size_t n = std::max(a.size(), b.size());
  // With "=" the text "SMITH" equals "SM", as only 2 characters are compared, but "SM" does not
  // equal "SMITH": the third compares a blank with 'I'. CMP_NE uses the same length so that it
  // stays the exact opposite of "=".
  if (op == CMP_EQ || op == CMP_NE) n = b.size();
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, so characters above 127 sort after ASCII whatever the sign of
    // char.
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

ExprValue Expr_Eval(const ExprNode &n, const unsigned char *record);

// A field's bytes as a value of the field's type.
ExprValue Expr_EvalField(const ExprNode &n, const unsigned char *record) {
  ExprValue v;
  v.type = n.type;
  const char *bytes = reinterpret_cast<const char *>(record + n.offset);
  switch (n.type) {
    case EXPR_CHAR:
      // Trailing blanks are kept, so the result is as long as the length given at parse time.
      v.text.assign(bytes, n.length);
      break;
    case EXPR_NUMBER:
      v.number = Expr_FieldNumber(record, n.offset, n.length);
      break;
    case EXPR_DATE:
      v.number = Expr_JulianDay(bytes, n.length);
      break;
    case EXPR_LOGICAL:
      // Anything else, a blank or '?' included, counts as false.
      v.truth = n.length > 0 && (bytes[0] == 'T' || bytes[0] == 't' ||
                                 bytes[0] == 'Y' || bytes[0] == 'y');
      break;
  }
  return v;
}

// "+" and "-" on numbers, "+" on text (concatenation), unary minus and
// UPPER().
ExprValue Expr_EvalArithmetic(const ExprNode &n, const unsigned char *record) {
  ExprValue v;
  v.type = n.type;
  switch (n.kind) {
    case NODE_CONCAT:
      v.text = Expr_Eval(*n.left, record).text;
      v.text += Expr_Eval(*n.right, record).text;
      break;
    case NODE_ADD:
      v.number = Expr_Eval(*n.left, record).number +
                 Expr_Eval(*n.right, record).number;
      break;
    case NODE_SUB:
      v.number = Expr_Eval(*n.left, record).number -
                 Expr_Eval(*n.right, record).number;
      break;
    case NODE_NEGATE:
      v.number = -Expr_Eval(*n.left, record).number;
      break;
    case NODE_UPPER:
      v.text = Expr_Eval(*n.left, record).text;
      for (char &c : v.text) {
        // Changes ASCII letters only, independent of the locale, so the same record gives the same
        // key everywhere and the length stays as parsed.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      break;
    default:
      break;
  }
  return v;
}

// DELETED(), .NOT., .AND. and .OR. (both sides of .AND./.OR. are
// evaluated only as far as the answer needs).
ExprValue Expr_EvalLogical(const ExprNode &n, const unsigned char *record) {
  ExprValue v;
  v.type = n.type;
  switch (n.kind) {
    case NODE_DELETED:
      v.truth = record[0] == '*';
      break;
    case NODE_NOT:
      v.truth = !Expr_Eval(*n.left, record).truth;
      break;
    case NODE_AND:
      v.truth =
          Expr_Eval(*n.left, record).truth && Expr_Eval(*n.right, record).truth;
      break;
    case NODE_OR:
      v.truth =
          Expr_Eval(*n.left, record).truth || Expr_Eval(*n.right, record).truth;
      break;
    default:
      break;
  }
  return v;
}

// The sign of a comparison as the operator's truth.
bool Expr_CompareHolds(int c, CompareOp op) {
  switch (op) {
    case CMP_EQ:
    case CMP_EXACT:
      return c == 0;
    case CMP_NE:
      return c != 0;
    case CMP_LT:
      return c < 0;
    case CMP_GT:
      return c > 0;
    case CMP_LE:
      return c <= 0;
    case CMP_GE:
      return c >= 0;
  }
  return false;
}

ExprValue Expr_EvalCompare(const ExprNode &n, const unsigned char *record) {
  ExprValue a = Expr_Eval(*n.left, record);
  ExprValue b = Expr_Eval(*n.right, record);
  int c = 0;
  // Looking at the left type is enough: the parser lets through only operands of the same type.
  // Dates take the last branch, as day numbers.
  if (a.type == EXPR_CHAR) {
    c = Expr_CompareText(a.text, b.text, n.op);
  } else if (a.type == EXPR_LOGICAL) {
    c = a.truth == b.truth ? 0 : 1;
  } else {
    c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
  }
  ExprValue v;
  v.type = n.type;
  v.truth = Expr_CompareHolds(c, n.op);
  return v;
}

ExprValue Expr_Eval(const ExprNode &n, const unsigned char *record) {
  switch (n.kind) {
    case NODE_LITERAL:
      return n.literal;
    case NODE_FIELD:
      return Expr_EvalField(n, record);
    case NODE_CONCAT:
    case NODE_ADD:
    case NODE_SUB:
    case NODE_NEGATE:
    case NODE_UPPER:
      return Expr_EvalArithmetic(n, record);
    case NODE_DELETED:
    case NODE_NOT:
    case NODE_AND:
    case NODE_OR:
      return Expr_EvalLogical(n, record);
    case NODE_COMPARE:
      return Expr_EvalCompare(n, record);
  }
  // Reached only by a kind outside the enumeration; gives an empty value of the node's type.
  ExprValue v;
  v.type = n.type;
  return v;
}

}  // namespace

// Returns null for any failure, with no reason given. The text must be one whole expression: "A B"
// parses A and is refused because a token is left over.
std::unique_ptr<Expr> Expr_Parse(const std::string &text,
                                 const RecordLayout &layout) {
  if (text.size() > EXPR_MAX_LENGTH) return nullptr;
  Parser p;
  p.src = &text;
  p.layout = &layout;
  Expr_NextToken(&p);
  NodePtr root = Expr_ParseOr(&p);
  if (!root || p.failed || p.tok.kind != TOK_END) return nullptr;
  std::unique_ptr<Expr> e(new Expr);
  e->type = root->type;
  e->length = root->length;
  // Marks an expression that is nothing but a character field, whose value is the record's bytes
  // at fieldOffset. Any other root makes it false.
  e->plainField = root->kind == NODE_FIELD && root->type == EXPR_CHAR;
  e->fieldOffset = root->offset;
  // Must follow the lines above, which still read from root.
  e->root = std::move(root);
  e->source = text;
  return e;
}

// The record must be at least as long as the layout given to Expr_Parse, since field offsets were
// checked against that layout and are not checked again.
ExprValue Expr_Evaluate(const Expr &expr, const unsigned char *record) {
  return Expr_Eval(*expr.root, record);
}

// Reads exactly 8 characters and needs no terminator. 0 stands for no date (blank, too short, not
// digits, month or day out of range). The lowest real result, for year 0, is far above 0, so empty
// dates sort before all others.
double Expr_JulianDay(const char *yyyymmdd, size_t length) {
  if (length < 8) return 0;
  int parts[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    // at runs on across the three parts: "20240305" gives 2024, 3 and 5.
    for (int i = 0; i < widths[k]; ++i, ++at) {
      char c = yyyymmdd[at];
      if (c < '0' || c > '9') return 0;
      parts[k] = parts[k] * 10 + (c - '0');
    }
  }
  int y = parts[0], m = parts[1], d = parts[2];
  if (m < 1 || m > 12 || d < 1 || d > 31) return 0;
  // Gregorian calendar to Julian day number.
  int a = (14 - m) / 12;
  // Years are counted from March, so that a leap day falls at the end of the year. January and
  // February have a = 1 and belong to the year before, as months 10 and 11; March is month 0.
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  // For 20000101, a is 1, yy 6799 and mm 10: 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
  // The divisions must stay in integers, as each one drops its fraction on purpose.
  const long day =
      d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
  return day;
}
