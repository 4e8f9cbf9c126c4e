// The keystream and the 6-bit text form of stored FTP passwords.
#include "output/ftp_password.h"

#include <cstdint>

namespace qv {

namespace {

constexpr std::uint16_t kStartKey = 0x5A17;
constexpr std::uint16_t kMul = 0x6F1D;
constexpr std::uint16_t kAdd = 0x2B83;
constexpr std::string_view kTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+_";

int TableIndex(char c) {
  // A character outside the table counts as 0.
  const std::size_t i = kTable.find(c);
  return i == std::string_view::npos ? 0 : static_cast<int>(i);
}

}  // namespace

// Each byte is XORed with the key's high byte, and the key then advances from that scrambled byte.
// The bytes are packed three at a time, little-endian, and written as one more 6-bit character
// than bytes: 5 bytes give 4 + 3 = 7 characters.
std::string ScramblePassword(std::string_view password) {
  std::string bytes;
  std::uint16_t key = kStartKey;
  for (char ch : password) {
    const auto out = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (key >> 8));
    key = static_cast<std::uint16_t>((out + key) * kMul + kAdd);
    bytes += static_cast<char>(out);
  }
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + k])) << (8 * k);
    for (std::size_t k = 0; k < n + 1; ++k) text += kTable[(v >> (6 * k)) & 63];
  }
  return text;
}

std::string UnscramblePassword(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const std::size_t n = std::min<std::size_t>(4, text.size() - i);
    // A lone trailing character cannot hold a whole byte, so it is dropped.
    if (n < 2) break;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < n; ++k) v |= static_cast<std::uint32_t>(TableIndex(text[i + k])) << (6 * k);
    for (std::size_t k = 0; k + 1 < n; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
  }
  std::string password;
  std::uint16_t key = kStartKey;
  for (char ch : bytes) {
    const auto in = static_cast<std::uint8_t>(ch);
    password += static_cast<char>(in ^ (key >> 8));
    // The key advances from the scrambled byte, the same value the scrambler used, so both sides
    // produce the same keystream.
    key = static_cast<std::uint16_t>((in + key) * kMul + kAdd);
  }
  return password;
}

}  // namespace qv
