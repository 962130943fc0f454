// Ed25519 detached signatures of update archives.
#pragma once

#include <cstddef>
#include <string>

// True when signature (64 raw bytes, or their base64 text with blanks around it) is a valid signature
// of the data by the public key (32 bytes as base64 text). A missing or malformed key or signature is
// never valid.
bool VerifyArchiveSignature(const unsigned char* data, std::size_t size, const std::string& signature,
                            const std::string& publicKeyBase64);

// The same check for the bytes of the file at path (a code-page path), read through a mapping of the file
// rather than a copy in memory. False also when the file cannot be read.
bool VerifyArchiveFileSignature(const std::string& path, const std::string& signature,
                                const std::string& publicKeyBase64);
