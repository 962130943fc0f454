// Ed25519 detached signatures of update archives.
#pragma once

#include <cstddef>
#include <string>

// True when signature (64 raw bytes, or their base64 text with blanks around it) is a valid signature
// of the data by the public key (32 bytes as base64 text). A missing or malformed key or signature is
// never valid.
bool VerifyArchiveSignature(const unsigned char* data, std::size_t size, const std::string& signature,
                            const std::string& publicKeyBase64);
