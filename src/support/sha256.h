// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104): the keyed hash with which
// the live link's two ends prove they hold the same shared key without
// sending it.
#pragma once
#include <string>

enum { QUOB_SHA256_BYTES = 32 };

// The 32-byte digest of the bytes.
std::string quobSha256(const std::string& bytes);
// The 32-byte HMAC-SHA-256 of the message under the key (any length).
std::string quobHmacSha256(const std::string& key, const std::string& message);
// Whether two byte strings are equal, in a time that depends on their length
// alone (for comparing a proof with the one expected).
bool quobSameBytes(const std::string& a, const std::string& b);
