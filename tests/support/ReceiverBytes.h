// What a receiver sends and is sent on the wire, for the fake receivers of the transfer tests:
// big-endian words, a message header of a command, a length and two reserved bytes, and an
// image's bytes as they travel.
#pragma once

#include <cstdint>
#include <string>

#include "app/DBImage.h"

inline std::string U16Bytes(uint16_t AValue) { return {char(AValue >> 8), char(AValue)}; }
inline std::string U32Bytes(uint32_t AValue) { return U16Bytes(uint16_t(AValue >> 16)) + U16Bytes(uint16_t(AValue)); }
inline std::string HeaderBytes(uint16_t ACommand, uint32_t ALength) {
  return U16Bytes(ACommand) + U32Bytes(ALength) + U16Bytes(0);
}
inline std::string ImageBytes(const TDBImage& AImage) {
  return std::string(reinterpret_cast<const char*>(AImage.Data()), TDBImage::Size);
}
