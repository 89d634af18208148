// The bytes of a memo file (.fpt):
//
//   0  4  the next free block (BE): where the next new memo goes
//   6  2  the block size in bytes (BE); this engine makes 512-byte blocks
//         the rest of the 512-byte header is zero
//
// A memo starts on a block of its own and may run over the blocks after
// it: its type (4 bytes, BE, FPT_TYPE_TEXT), its length (4 bytes, BE), the
// text, and zeros to the end of its last block. Block 0 is the header, so
// a record's memo field of 0 (or blanks) names no memo.
#ifndef QUORVANE_STORAGE_FPT_FORMAT_H
#define QUORVANE_STORAGE_FPT_FORMAT_H

enum {
  FPT_NEXT_FREE = 0,
  FPT_BLOCK_SIZE = 6,
  FPT_HEADER_SIZE = 512,
  FPT_NEW_BLOCK_SIZE = 512
};

// The bytes of a memo's block header.
enum {
  FPT_MEMO_TYPE = 0,
  FPT_MEMO_LENGTH = 4,
  FPT_MEMO_TEXT = 8,
  FPT_TYPE_TEXT = 1
};

#endif
