// The stored (scrambled) form of passwords.
//
// The scrambled form is a per-byte shift, not encryption: with k the low
// byte of the owning AccountId, byte i is stored as (byte + k + i) mod 256.
// Anyone with the table can undo it. Every stored table depends on this
// form byte for byte.
#ifndef QUORVANE_STORAGE_SCRAMBLE_H
#define QUORVANE_STORAGE_SCRAMBLE_H

// Size of each scrambling routine's result buffer: 49 bytes of text and
// the terminator.
enum { SCRAMBLE_BUFFER_SIZE = 50 };

// Each returns its own static 50-byte buffer, cleared and refilled by every
// call; at most 49 bytes of the input take part.
const char *Text_Scramble(const char *text, int accountId);
const char *Text_Unscramble(const char *text, int accountId);

// Whether text, scrambled for accountId, reads back unchanged after it was
// stored (no zero byte and no trailing blank in the scrambled form, and at
// most 49 bytes).
bool Text_ScrambleKeeps(const char *text, int accountId);

// Wipes both result buffers, once their texts have been handed on, so that
// no password stays in them until the next call.
void Text_WipeResults();

#endif
