// Reading and writing the integers of the table, memo and index files,
// byte by byte, so that the host's own byte order never matters: the table
// and the index headers are little-endian, the memo file and the index
// nodes' record numbers and child offsets big-endian.
#ifndef QUORVANE_STORAGE_BYTE_ORDER_H
#define QUORVANE_STORAGE_BYTE_ORDER_H

#include <cstdint>

inline uint16_t Bytes_GetLE16(const unsigned char *p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Bytes_GetLE32(const unsigned char *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
         uint32_t(p[3]) << 24;
}
inline uint32_t Bytes_GetBE32(const unsigned char *p) {
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 |
         uint32_t(p[0]) << 24;
}
inline void Bytes_PutLE16(unsigned char *p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Bytes_PutLE32(unsigned char *p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void Bytes_PutBE32(unsigned char *p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

#endif
